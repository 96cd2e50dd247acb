#!/bin/sh
# Installs everything the build and the tests need on Debian 12. Idempotent.
set -eu
exec "$(dirname "$0")/install-packages.sh" build-essential cmake pkg-config python3 time \
  libgtest-dev libgmock-dev libxerces-c-dev libmimalloc-dev zlib1g-dev liblzma-dev \
  libzstd-dev libbz2-dev zstd clang clang-format libclang-rt-14-dev groff-base \
  bash-completion dpkg-dev file lintian python3-jsonschema pybind11-dev python3-pybind11 \
  python3-dev nlohmann-json3-dev python3-pandas python3-distributed
