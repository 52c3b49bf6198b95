#!/bin/sh
# Fails when a C++ file of the repository differs from what clang-format makes of it (.clang-format at the
# root); the files stay as they are. Run `clang-format -i FILE` on each file it names.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
