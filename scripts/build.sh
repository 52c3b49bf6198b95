#!/bin/sh
# Configures and builds Dorvelin into build/: the targets named as arguments, or everything. With
# DORVELIN_WERROR=ON in the environment, as CI sets it, a compiler warning fails the build.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVELIN_WERROR="${DORVELIN_WERROR:-OFF}"
if [ "$#" -gt 0 ]; then
    cmake --build build --target "$@"
else
    cmake --build build
fi
