# What the scripts that check mirevox-link from outside share; sourced after `set -u`, with
# the emulator's words (e.g. Wine) in $emulator. Gives a work folder removed at the end, fail
# and finish.

# Wine hands a Windows program its arguments converted from the locale's charset: with
# UTF-8 the wide entry point gets the very characters the native tool gets as bytes.
export LC_ALL=C.UTF-8
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    printf 'FAILED: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# finish [NOTE]: exit 1 after a failed check, else says so and exits 0.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures checks failed" >&2
        exit 1
    fi
    echo "all checks passed${1:+ ($1)}"
    exit 0
}
