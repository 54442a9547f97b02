#!/bin/sh
# Installs, builds and runs Mirevox's main job.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh linux
build/linux/mirevox-link "yourname@example.com" "harvest.me@spamtrap.invalid" \
    "some text here or your e-mail address"
