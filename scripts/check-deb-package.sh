#!/bin/sh
# Builds the command-line tool alone (the tool preset), packages it, installs the .deb as a user
# would, uses it once each way and removes it again. Run as root, on a machine where nothing
# else installed mirevox-link.
set -eu
cd "$(dirname "$0")/.."
cmake --preset tool >/dev/null
cmake --build --preset tool -j"$(nproc)" >/dev/null
(cd build/tool && cpack -G DEB >/dev/null)
deb=$(ls build/tool/mirevox-link_*.deb)
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb" >/dev/null
trap 'apt-get remove -y -qq mirevox-link >/dev/null' EXIT
work=$(mktemp -d)
cd "$work"
[ "$(command -v mirevox-link)" = /usr/bin/mirevox-link ]
mirevox-link --version
MANWIDTH=80 man mirevox-link | grep -q "mirevox-link rewrite"
[ -f /usr/share/mirevox/mirevox-link.js ]
mkdir site
printf '<p><a href="mailto:me@mirevox-fixture.net">me</a></p>\n' >site/index.html
code=0
mirevox-link check site || code=$?
[ "$code" = 1 ]
mirevox-link rewrite --style=modern site >rewrite.txt
grep -q "^site/index.html: 1 link rewritten, <script src=\"mirevox-link.js\" defer></script> added$" \
    rewrite.txt
grep -q "data-mirevox" site/index.html
# The script the modern links need, as the package ships it.
cmp site/mirevox-link.js /usr/share/mirevox/mirevox-link.js
cd / && rm -rf "$work"
echo "the .deb installs, runs and is removed"
