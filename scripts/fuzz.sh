#!/bin/sh
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for the given seconds (default
# 30) on its seeds from tests/data. A crash stops the script and leaves the input in build-fuzz/findings/.
# With DORVELIN_WERROR=ON in the environment, as CI sets it, a compiler warning fails the build.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-30}"
sh scripts/deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVELIN_FUZZ=ON \
    -DDORVELIN_WERROR="${DORVELIN_WERROR:-OFF}"
cmake --build build-fuzz
data="$PWD/tests/data"
mkdir -p build-fuzz/findings
for target in inifile orderfile datetime settings absences iniescape; do
    case $target in
        inifile | orderfile | iniescape) seeds="$data/orders $data/settings $data/ini_foreign.ini" ;;
        datetime) seeds="$data/datetime" ;;
        settings) seeds="$data/settings" ;;
        absences) seeds="$data/absences" ;;
    esac
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    # the seeds that are single files go into the corpus; folders are read as they are
    for s in $seeds; do [ -f "$s" ] && cp "$s" "$corpus/"; done
    dirs=""
    for s in $seeds; do [ -d "$s" ] && dirs="$dirs $s"; done
    echo "fuzz_$target: $seconds s"
    ASAN_OPTIONS="halt_on_error=1:detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" "$corpus" $dirs
done
