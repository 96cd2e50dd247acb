#!/bin/sh
# Builds the Debian packages kxvfix, kxvfix-dev, python3-kxvfix and their -dbgsym packages
# in build-deb/ (for /usr,
# a release build with debug information, the tests off and GoogleTest out of reach, as on
# a machine without it), checks them with lintian (no error, no warning), their file lists,
# stripped binaries and dependencies, unpacks them into a scratch root, runs the program
# and the dictionary converter from there through PATH, the Python example through
# PYTHONPATH, and builds the example host against the unpacked SDK; last, asks apt whether
# the packages install.
#
# Unpacked, not installed: the check leaves the machine as it found it (CI and developers'
# machines alike), and a root outside the loader's search path proves what an install under
# /usr would hide, that the RUNPATHs and the program's search for its plug-in and schemas
# relative to itself hold. apt-get install --simulate, as if nothing were installed,
# resolves the declared dependencies from the archive as on a fresh Debian 12.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
src=$PWD
dir=$src/build-deb
root=$dir/root
jobs=$(nproc 2>/dev/null || echo 2)
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

echo "== packages"
cmake -S . -B "$dir" --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g \
  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/*.deb "$dir"/*.ddeb
(cd "$dir" && cpack -G DEB >cpack.log) || { cat "$dir/cpack.log"; exit 1; }
upstream=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
case $version in
  "$upstream"-*) ;;
  *) fail "debian/changelog: the newest entry is $version, not of $upstream" ;;
esac
ma=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
arch=$(dpkg --print-architecture)
runtime=$dir/kxvfix_${version}_$arch.deb
dev=$dir/kxvfix-dev_${version}_$arch.deb
dbgsym=$dir/kxvfix-dbgsym_${version}_$arch.ddeb
python=$dir/python3-kxvfix_${version}_$arch.deb
pydbgsym=$dir/python3-kxvfix-dbgsym_${version}_$arch.ddeb
for deb in "$runtime" "$dev" "$dbgsym" "$python" "$pydbgsym"; do
  [ -f "$deb" ] || { ls "$dir" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }
done

echo "== lintian"
# Every tag of --pedantic is shown; errors and warnings fail, as does lintian failing. The
# debug symbols' package as a .deb, the name lintian reads.
cp "$dbgsym" "$dir/dbgsym.deb"
cp "$pydbgsym" "$dir/python3-dbgsym.deb"
lintian --pedantic --display-info --tag-display-limit 0 --fail-on error,warning \
  "$runtime" "$dev" "$dir/dbgsym.deb" "$python" "$dir/python3-dbgsym.deb" \
  >"$dir/lintian.log" 2>&1 || fail "lintian (below)"
grep -v '^running with root privileges' "$dir/lintian.log" || true

# deb, expected files (one a line)
check_files() {
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$dir/files"
  echo "$2" | sort | diff -u - "$dir/files" >&2 ||
    fail "$(basename "$1"): files differ (-expected +packaged)"
}
check_files "$runtime" "usr/bin/kxvalidate
usr/bin/kxvfix-dict2schema
usr/lib/$ma/kxvfix/libkxapi.so
usr/lib/$ma/kxvfix/libkxutil.so
usr/lib/$ma/kxvfix/libkxvfix.so
usr/share/bash-completion/completions/kxvalidate
usr/share/doc/kxvfix/changelog.Debian.gz
usr/share/doc/kxvfix/copyright
usr/share/lintian/overrides/kxvfix
$(ls dictionaries/* | sed 's|^|usr/share/kxvfix/|')
usr/share/kxvfix/schemas/FIX40.xml
usr/share/kxvfix/schemas/FIX41.xml
usr/share/kxvfix/schemas/FIX42.xml
usr/share/kxvfix/schemas/FIX43.xml
usr/share/kxvfix/schemas/FIX44.xml
usr/share/kxvfix/schemas/FIX50.xml
usr/share/kxvfix/schemas/FIX50SP1.xml
usr/share/kxvfix/schemas/FIX50SP2.xml
usr/share/man/man1/kxvalidate.1.gz
usr/share/man/man1/kxvfix-dict2schema.1.gz"
check_files "$dev" "$(cd host && find . -path ./kxutil/internal -prune -o -name '*.h' -print | sed 's|^\./|usr/include/kxvfix/|')
usr/lib/$ma/cmake/kxvfix/kxvfix-targets-release.cmake
usr/lib/$ma/cmake/kxvfix/kxvfix-targets.cmake
usr/lib/$ma/cmake/kxvfix/kxvfixConfig.cmake
usr/lib/$ma/cmake/kxvfix/kxvfixConfigVersion.cmake
usr/lib/$ma/pkgconfig/kxvfix.pc
usr/share/doc/kxvfix-dev/changelog.Debian.gz
usr/share/doc/kxvfix-dev/copyright
usr/share/lintian/overrides/kxvfix-dev"
pydir=usr/lib/python3/dist-packages/kxvfix
extension=_kxvfix$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
check_files "$python" "$pydir/__init__.py
$pydir/_layout.py
$pydir/dask.py
$pydir/$extension
usr/share/doc/python3-kxvfix/changelog.Debian.gz
usr/share/doc/python3-kxvfix/copyright
usr/share/lintian/overrides/python3-kxvfix"
dpkg-deb -f "$python" Depends | grep -Fq "kxvfix (= $version)" ||
  fail "python3-kxvfix must depend on kxvfix (= $version), not: $(dpkg-deb -f "$python" Depends)"

[ "$(dpkg-deb -f "$dev" Depends)" = "kxvfix (= $version)" ] ||
  fail "kxvfix-dev must depend on kxvfix (= $version), not: $(dpkg-deb -f "$dev" Depends)"
zcat "$dir/changelog.Debian.gz" | cmp -s - debian/changelog || fail "changelog.Debian.gz"

rm -rf "$root"
dpkg -x "$runtime" "$root"
dpkg -x "$dev" "$root"
dpkg -x "$dbgsym" "$root"
dpkg -x "$python" "$root"
dpkg -x "$pydbgsym" "$root"

# Each binary is stripped, and its debug symbols are in kxvfix-dbgsym under its build ID.
for module in "$root/usr/bin/kxvalidate" "$root/usr/bin/kxvfix-dict2schema" \
  "$root/usr/lib/$ma/kxvfix"/*.so "$root/$pydir/$extension"; do
  file "$module" | grep -q ', stripped' || fail "$module is not stripped"
  id=$(readelf -n "$module" | sed -n 's/.*Build ID: *//p')
  debug=$root/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug
  { [ -n "$id" ] && readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info'; } ||
    fail "$module: no debug information for build ID '$id' in kxvfix-dbgsym"
  # Hardened: full RELRO, immediate binding, stack protector.
  readelf -d "$module" | grep -q 'BIND_NOW' || fail "$module: not linked with -z now"
  readelf -lW "$module" | grep -q 'GNU_RELRO' || fail "$module: not linked with -z relro"
  objdump -T "$module" | grep -q '__stack_chk_fail' || fail "$module: no stack protector"
done
objdump -T "$root/usr/bin/kxvalidate" | grep -Eq '__[a-z]+_chk\b' ||
  fail "kxvalidate: no fortified functions"

# Every library a module needs is in the package or in a package it depends on, and each
# is found from the unpacked root.
depends=$(dpkg-deb -f "$runtime" Depends)
depends_names=$(echo "$depends" | tr ',|' '\n\n' | awk '{ print $1 }')
for module in "$root/usr/bin/kxvalidate" "$root/usr/bin/kxvfix-dict2schema" \
  "$root/usr/lib/$ma/kxvfix"/*.so; do
  env -u LD_LIBRARY_PATH ldd "$module" | grep 'not found' >&2 && fail "$module: library not found"
  for lib in $(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [ -e "$root/usr/lib/$ma/kxvfix/$lib" ] && continue
    package=$(dpkg -S "*/$ma/$lib" | head -n 1 | cut -d: -f1)
    echo "$depends_names" | grep -Fqx "$package" ||
      fail "kxvfix needs $package for $lib; Depends: $depends"
  done
done

echo "== the unpacked program, from PATH"
# expected status, arguments...
run() {
  want=$1
  shift
  got=0
  (cd "$dir" && PATH=$root/usr/bin:$PATH kxvalidate "$@") >"$dir/out" 2>&1 || got=$?
  [ "$got" -eq "$want" ] || { cat "$dir/out" >&2; fail "kxvalidate $*: status $got, not $want"; }
}
[ "$(PATH=$root/usr/bin:$PATH command -v kxvalidate)" = "$root/usr/bin/kxvalidate" ] ||
  fail "kxvalidate is not the unpacked one"
run 0 --version
grep -qx "kxvalidate $upstream" "$dir/out" || fail "--version says $(cat "$dir/out")"
run 0 "$src/examples/orders.fix" "$src/examples/executions.fix"
run 1 "$src/examples/faults.fix"

echo "== the unpacked Python module, from PYTHONPATH"
# It loads the unpacked plug-in and schemas, found from where the package lies.
env -u LD_LIBRARY_PATH ldd "$root/$pydir/$extension" | grep 'not found' >&2 &&
  fail "$extension: library not found"
(cd "$dir" && PYTHONPATH=$root/usr/lib/python3/dist-packages PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 "$src/examples/python/findings_by_code.py") >"$dir/out" 2>&1 ||
  { cat "$dir/out" >&2; fail "examples/python/findings_by_code.py"; }
diff -u "$src/examples/python/findings_by_code.out" "$dir/out" >&2 ||
  fail "examples/python/findings_by_code.py: output differs"

echo "== the unpacked converter, from PATH"
# The packaged dictionaries convert into exactly the bundled schemas, which then validate.
dictionaries=$root/usr/share/kxvfix/dictionaries
PATH=$root/usr/bin:$PATH kxvfix-dict2schema "$dictionaries/FIX44.xml" -o "$dir/FIX44.xml" ||
  fail "kxvfix-dict2schema FIX44.xml"
cmp -s "$dir/FIX44.xml" "$root/usr/share/kxvfix/schemas/FIX44.xml" ||
  fail "kxvfix-dict2schema: FIX44.xml differs from the bundled schema"
PATH=$root/usr/bin:$PATH kxvfix-dict2schema -t "$dictionaries/FIXT11.xml" \
  "$dictionaries/FIX50SP2.xml" >"$dir/FIX50SP2.xml" ||
  fail "kxvfix-dict2schema -t FIXT11.xml FIX50SP2.xml"
cmp -s "$dir/FIX50SP2.xml" "$root/usr/share/kxvfix/schemas/FIX50SP2.xml" ||
  fail "kxvfix-dict2schema: FIX50SP2.xml differs from the bundled schema"
run 0 -s "$dir/FIX44.xml" "$src/examples/orders.fix"

echo "== the example host, against the unpacked SDK"
sh tests/sdk/test_host.sh "$root/usr" "$dir/host" || fail "example host"

echo "== apt-get install --simulate, on an empty system"
# The archive's package lists, which install-deps.sh fetches only when it installs.
if ! apt-cache show libc6 >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
fi
apt-get install --simulate -o Dir::State::status=/dev/null "$runtime" "$dev" "$dbgsym" "$python" \
  "$pydbgsym" >"$dir/apt.log" 2>&1 ||
  { cat "$dir/apt.log" >&2; fail "the packages do not install"; }

[ "$status" -eq 0 ] && echo "packages: $(basename "$runtime"), $(basename "$dev"), $(basename "$python") and their debug symbols pass"
exit $status
