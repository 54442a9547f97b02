#!/bin/sh
# The man page and the shell completions the build made agree with --help: every option each
# command's --help names is in the man page, and both completions offer it after that command.
# Usage: check-command-docs.sh TOOL DOCS-DIR COMMA-SEPARATED-COMMANDS (generate: no word)
set -u
tool=$1
docs=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
man=$(MANWIDTH=200 man -l "$docs/man" 2>&1) || fail "man cannot show the page: $man"
for command in $(echo "$3" | tr , ' '); do
    word=$command
    [ "$command" = generate ] && word=
    # shellcheck disable=SC2086
    options=$("$tool" $word --help | sed -n 's/^  \(-h, \)\{0,1\}\(--[a-z-]*\).*/\2/p' | sort -u)
    [ -n "$options" ] || fail "$command: no option in --help"
    for option in $options; do
        printf '%s\n' "$man" | grep -q -- "$option" || fail "$command: $option missing from the man page"
        # bash, as it completes "mirevox-link WORD --": the offered words.
        offered=$(bash -c '. "$1"; COMP_WORDS=(mirevox-link $2 --); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            compopt() { :; }; _mirevox_link; printf "%s\n" "${COMPREPLY[@]}"' sh "$docs/bash-completion" "$word")
        printf '%s\n' "$offered" | grep -q -- "^$option\(=.*\)\{0,1\}$" ||
            fail "$command: bash does not offer $option"
        grep -q "^ *${word:-\*}) options=(.* $option\(=[^ ]*\)\{0,1\}[ )]" "$docs/zsh-completion" ||
            grep -q "^ *${word:-\*}) options=($option\(=[^ ]*\)\{0,1\}[ )]" "$docs/zsh-completion" ||
            fail "$command: zsh does not offer $option"
    done
done
# The page and the scripts are what the program prints now.
for d in man bash-completion zsh-completion; do
    "$tool" --print-$d | cmp -s - "$docs/$d" || fail "$docs/$d differs from --print-$d"
done
bash -n "$docs/bash-completion" || fail "the bash completion does not parse"
if command -v zsh >/dev/null 2>&1; then
    zsh -n "$docs/zsh-completion" || fail "the zsh completion does not parse"
fi
[ "$failures" = 0 ] || exit 1
echo "command docs: all checks passed"
