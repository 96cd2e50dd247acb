#!/bin/sh
# The Python module against kxvalidate on the corpus, and kxvfix.dask on two workers
# against one on eight files (bench/python_bench.py). Figures go to standard output and to
# bench/results.md.
# Usage: [BUILD=DIR] bench/python.sh [SIZE_MIB] [RUNS]   (defaults build-bench, 50 and 5)
set -eu
cd "$(dirname "$0")/.."
size_mib=${1:-50}
runs=${2:-5}
build=${BUILD:-build-bench}  # BUILD: another Release build tree to use
work=${TMPDIR:-/tmp}/kxvfix-bench/${size_mib}MiB
mkdir -p "$work"

./scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kxvalidate _kxvfix >/dev/null
corpus=$work/corpus-${size_mib}MiB.fix
[ -f "$corpus" ] || python3 bench/gen_corpus.py --size $((size_mib * 1048576)) -o "$corpus"

PYTHONPATH=$build/python /usr/bin/python3 bench/python_bench.py "$build/bin/kxvalidate" \
  "$corpus" "$runs" >"$work/python-report"
{
  echo "## Python module and Dask: $(date -u +%Y-%m-%d) on $(uname -m), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), at $(git rev-parse --short HEAD)"
  echo
  cat "$work/python-report"
  echo
} | tee -a bench/results.md
