#!/bin/sh
# Installs the Debian packages needed to build, run and test Dorvelin, if any is missing.
set -eu
packages="g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev qt6-translations-l10n \
libgl-dev libxcb1-dev fonts-dejavu-core xvfb xauth poppler-utils desktop-file-utils appstream clang clang-format libclang-rt-14-dev \
libdate-holidays-de-perl pkg-config libical-dev qtkeychain-qt6-dev radicale python3-caldav python3-icalendar openssl python3"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# npm installs the tests' second holiday oracle; a Node.js from elsewhere may bring its own npm
command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing:$missing"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
