#!/bin/sh
# Builds a second tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test there; the first finding stops the test that hit it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVELIN_ASAN=ON -DDORVELIN_BENCHMARKS=OFF
cmake --build build-asan
cd build-asan
ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j2
