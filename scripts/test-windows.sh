#!/bin/sh
# Cross-builds the plug-in (kxvfix.dll), the host libraries, kxvalidate.exe and the test
# suite for 32-bit Windows, checks the DLL's exports and imports, and runs the suite and
# the end-to-end tests under wine. Installs what is missing first; Xerces-C and GoogleTest
# are built once into .cache/win32/.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
./scripts/install-windows-deps.sh
prefix=$root/.cache/win32/prefix
./scripts/build-win32-deps.sh "$prefix"

build=$root/build-win32
jobs=$(nproc 2>/dev/null || echo 2)

# Wine headless in a prefix of its own, made anew each run. ctest waits on wine's open
# pipe unless the server already runs, so it is started and wine warmed up first. Wine's
# 32-bit side is an i386 Linux program: a kernel built without 32-bit support cannot run
# it, and there the suite is built and the DLL checked, but nothing is run.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
runs=yes
discovery=POST_BUILD
status=0
/usr/lib/wine/wineserver32 --version >/dev/null 2>&1 || status=$?
if [ "$status" -eq 126 ]; then  # found, but not a format this kernel executes
  runs=no
  discovery=PRE_TEST  # discovery after each build would run the test program
else
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1  # makes the prefix; says nothing worth reading
fi

echo "== win32"
# Wine's default prefix maps drive Z: to the root of the file system.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DKXVFIX_TEST_SOURCE_DIR="Z:$root" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=$discovery \
  >/dev/null
cmake --build "$build" -j "$jobs"
./scripts/check-win32-dll.sh "$build/bin"
if [ "$runs" = no ]; then
  echo "== win32: this kernel runs no 32-bit x86 programs, so neither does wine:" \
    "the suite was built and the DLL checked, but no test was run" >&2
  exit 0
fi
ctest --test-dir "$build" -j "$jobs" --timeout 1200 --output-on-failure
