#!/bin/sh
# Builds the program alone (not the tests and benchmarks) and starts it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh dorvelin
exec build/app/dorvelin "$@"
