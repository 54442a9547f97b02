#!/bin/sh
# Configures and builds the given presets (default: linux x64 x86).
set -eu
cd "$(dirname "$0")/.."
presets="${*:-linux x64 x86}"
for preset in $presets; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
