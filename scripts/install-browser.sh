#!/bin/sh
# Installs Debian's Chromium, which the test of the HTML report drives headless, with a font
# to draw the page in. Idempotent.
set -eu
exec "$(dirname "$0")/install-packages.sh" chromium fonts-dejavu-core
