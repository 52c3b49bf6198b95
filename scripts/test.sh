#!/bin/sh
# Builds Dorvelin and runs every test; exits non-zero when a test fails.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2
