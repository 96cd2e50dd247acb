#!/bin/sh
# Installs what is missing, builds, and validates the example files against the bundled
# FIX 4.4 schema: the clean ones must pass, and faults.fix must draw exactly the findings
# its faults were made to draw, so that its error lines read as expected results.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target kxvalidate
echo "== Clean examples: no finding expected"
build/bin/kxvalidate examples/orders.fix examples/executions.fix
echo
echo "== examples/faults.fix: six findings expected, one fault a message after a clean one:"
echo "   KX201 Side 54=Z, KX106 a CheckSum off by one, KX105 and KX106 a two-digit CheckSum,"
echo "   KX202 a party without its PartyID 448, KX104 tag 9999, which stops the walk"
status=0
build/bin/kxvalidate examples/faults.fix || status=$?
codes=$(build/bin/kxvalidate --format json examples/faults.fix |
  sed -n 's/.*"code":"\(KX[0-9]*\)".*/\1/p' | tr '\n' ' ')
expected="KX201 KX106 KX105 KX106 KX202 KX104 "
if [ "$status" -ne 1 ] || [ "$codes" != "$expected" ]; then
  echo "run-example: faults.fix drew '$codes'(exit status $status), not the expected" \
    "'$expected'(exit status 1)" >&2
  exit 1
fi
echo "== As expected: every finding above was made on purpose."
