#!/bin/sh
# Regenerates the bundled schemas from the bundled dictionaries with the converter of a build
# (default: build/); run it after changing the conversion, then review the diff.
set -eu
cd "$(dirname "$0")/.."
convert=${1:-build}/bin/kxvfix-dict2schema
for name in FIX40 FIX41 FIX42 FIX43 FIX44; do
  "$convert" "dictionaries/$name.xml" -o "schemas/$name.xml"
done
for name in FIX50 FIX50SP1 FIX50SP2; do
  "$convert" -t dictionaries/FIXT11.xml "dictionaries/$name.xml" -o "schemas/$name.xml"
done
