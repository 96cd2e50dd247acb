#!/bin/sh
# Builds the example host (examples/host) out of tree against kxvfix installed under PREFIX,
# once through its CMake package and once through pkg-config, and runs both on the example
# files. Given BUILD, installs that build tree into PREFIX first, made anew. WORK is made
# anew. CXX and HOST_LDFLAGS build the host like the libraries (the sanitizers' runtime
# must come first in a host of sanitized libraries).
# usage: test_host.sh PREFIX WORK [BUILD]
set -eu
prefix=$1 work=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
host=$root/examples/host
ex=$root/examples
ldflags=${HOST_LDFLAGS:-}
rm -rf "$work"
mkdir -p "$work"
if [ $# -gt 2 ]; then
  rm -rf "$prefix"
  cmake --install "$3" --prefix "$prefix" >"$work/install.log"
fi

cmake -S "$host" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  ${CXX:+-DCMAKE_CXX_COMPILER="$CXX"} -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >"$work/cmake.log" ||
  { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/cmake"

# The commands examples/host/README.md gives for a build without CMake.
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name kxvfix.pc)")
export PKG_CONFIG_PATH
${CXX:-c++} -std=c++17 -o "$work/kxhost-pc" "$host/kxhost.cpp" $(pkg-config --cflags kxvfix) \
  -DKXHOST_PLUGIN="\"$(pkg-config --variable=plugin kxvfix)\"" \
  -DKXHOST_SCHEMA="\"$(pkg-config --variable=schemadir kxvfix)/FIX44.xml\"" \
  $(pkg-config --libs kxvfix) -ldl -Wl,-rpath,"$(pkg-config --variable=libdir kxvfix)" $ldflags

iconv -f ISO-8859-1 -t UTF-16 "$ex/orders.fix" >"$work/orders-utf16.fix"

status=0
# expected status, expected first line of output (empty: none), arguments...
check() {
  want=$1 line=$2
  shift 2
  got=0
  "$program" "$@" >"$work/out" 2>&1 || got=$?
  first=$(head -n 1 "$work/out")
  if [ "$got" -ne "$want" ] || [ "$first" != "$line" ]; then
    echo "FAIL: $program $*: status $got (want $want), output:" >&2
    cat "$work/out" >&2
    status=1
  fi
}
for program in "$work/cmake/kxhost" "$work/kxhost-pc"; do
  check 0 "" "$ex/orders.fix" "$ex/executions.fix"
  check 1 "$ex/faults.fix: field error: Field 54 failed to match specified value" "$ex/faults.fix"
  check 0 "" -u "$work/orders-utf16.fix"
  check 2 "$work/none.fix: error: Unable to open source file!" "$work/none.fix"
done
[ "$status" -eq 0 ] && echo "example host: built with CMake and with pkg-config, both validate"
exit $status
