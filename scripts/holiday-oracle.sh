#!/bin/sh
# Installs the npm package date-holidays, the tests' second oracle of the public holidays, into the given
# folder of the build tree, unless that version is there already. The holiday test needs it: without npm
# this fails, and the test with it, rather than being skipped.
set -eu
dir="$1"
version=3.39.2
installed="$dir/node_modules/date-holidays/package.json"
if [ -f "$installed" ] && grep -q "\"version\": \"$version\"" "$installed"; then
    exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "npm is missing: the holiday oracle date-holidays cannot be installed (sh scripts/deps.sh installs npm)" >&2
    exit 1
fi
mkdir -p "$dir"
npm install --prefix "$dir" --no-audit --no-fund --no-save --loglevel=error "date-holidays@$version"
