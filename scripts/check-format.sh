#!/bin/sh
# Checks that every tracked C++ file is laid out as .clang-format says: names each one that
# is not and fails. `clang-format -i FILE` lays a named file out.
set -eu
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing" >&2; exit 1; }
differ=$(git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 -n 1 sh -c 'clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' sh)
[ -z "$differ" ] && exit 0
echo "Not laid out as .clang-format says:"
echo "$differ"
exit 1
