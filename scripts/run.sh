#!/bin/sh
# Builds Dorvelin and starts it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
exec build/app/dorvelin "$@"
