#!/bin/sh
# A build without the HTML5 parser says so for both site commands and exits with 2.
# usage: check-unavailable.sh TOOL [EMULATOR...]
set -u
tool="$1"
shift
failures=0
for command in rewrite check; do
    code=0
    err=$("$@" "$tool" "$command" . 2>&1 >/dev/null) || code=$?
    [ "$code" = 2 ] || { echo "FAILED: $command exit code $code, expected 2" >&2; failures=$((failures + 1)); }
    case "$err" in
    "mirevox-link: $command is not in this build"*) ;;
    *) echo "FAILED: $command said [$err]" >&2; failures=$((failures + 1)) ;;
    esac
done
exit "$failures"
