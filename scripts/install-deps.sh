#!/bin/sh
# Installs everything Mirevox needs to build, run and test on Debian 12 (run as root):
# Debian's packages, then from npm the browser automation library (it drives Debian's chromium;
# no browser is ever downloaded), Microsoft's SARIF validator and Eleventy for the pipeline tests
# (package.json's devDependencies, which `npm ci` installs).
set -eu
cd "$(dirname "$0")/.."
packages="cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libbenchmark-dev libgumbo-dev nlohmann-json3-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686
  wine64 wine fonts-wine fonts-liberation xvfb xauth x11-utils imagemagick xdotool xclip
  chromium python3 acl attr man-db dpkg-dev file"
# Node.js usually comes with the machine; Debian's own serves where it does not.
command -v npm >/dev/null 2>&1 || packages="$packages nodejs npm"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq -o DPkg::Lock::Timeout=600 $missing
fi
# The browser automation library runs on Node.js 20 or later; Debian 12's own is 18.
if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)'; then
    echo "install-deps.sh: Node.js 20 or later is needed for the browser tests (found $(node --version))" >&2
    exit 1
fi
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
