#!/bin/sh
# The front end every command shares, from outside: a table of mistakes run against each
# command (exit 2, the same words, the usage after them, nothing on standard output), help and
# version on each, and `--` before arguments that start with a dash.
# usage: check-command-line.sh TOOL VERSION COMMANDS [EMULATOR...]
#   COMMANDS: the commands this build has, comma-separated: generate,rewrite,check
set -u
tool="$1"
version="$2"
commands="$(printf '%s' "$3" | tr ',' ' ')"
shift 3
emulator="$*"
. "$(dirname "$0")/outside-checks.sh"

# run COMMAND ARGS...: the command (generate: no word) in $work/site; standard output in
# $work/out, standard error without carriage returns in $work/err, the exit code in $code.
run() {
    command="$1"
    shift
    [ "$command" = generate ] || set -- "$command" "$@"
    code=0
    (cd "$work/site" && $emulator "$tool" "$@") >"$work/out" 2>"$work/raw-err" </dev/null || code=$?
    tr -d '\r' <"$work/raw-err" >"$work/err"
}

# The words before a command's message and in its usage line.
word_of() {
    [ "$1" = generate ] || printf '%s' "$1"
}

# The arguments that make each command do its work, where a mistake has not stopped it: three
# texts, or a page that does not exist (so a missed mistake fails the check, and changes nothing).
operands_of() {
    if [ "$1" = generate ]; then echo "a f t"; else echo "no-such-page.html"; fi
}

mkdir "$work/site"

# COMMANDS|ARGUMENTS|MESSAGE: the commands ("*": every one) given the arguments (split at
# spaces, then the command's operands) say "mirevox-link: [WORD: ]MESSAGE", then the usage.
table="
*|--bogus|unknown option --bogus
*|--bogus=1|unknown option --bogus
*|-x|unknown option -x
*|-hx|unknown option -hx
*|--help=x|--help takes no value
*|-h=|-h takes no value
*|--version=x|--version takes no value
generate|--print-script=x|--print-script takes no value
rewrite|--dry-run=x|--dry-run takes no value
rewrite|--keep-mtime=|--keep-mtime takes no value
check|--render=1|--render takes no value
generate rewrite|--style|--style needs a value: --style=...
generate rewrite|--style=|--style needs a value: --style=...
generate rewrite|--style=fancy|unknown style 'fancy': classic or modern
generate|--charset|--charset needs a value: --charset=...
generate|--charset=|--charset needs a value: --charset=...
generate|--charset=latin-9|unknown charset 'latin-9': utf-8 or windows-1252
generate|--subject|--subject needs a value: --subject=...
generate|--fallback|--fallback needs a value: --fallback=...
rewrite|--fake|--fake needs a value: --fake=...
rewrite|--fake=|--fake needs a value: --fake=...
check|--decoy|--decoy needs a value: --decoy=...
check|--decoy=|--decoy needs a value: --decoy=...
rewrite|--fake=nobody|--fake=nobody: not an address or a mailto: target of one
rewrite|--fake=mailto:nobody|--fake=mailto:nobody: not an address or a mailto: target of one
rewrite|--fake=/contact.html|--fake=/contact.html: not an address or a mailto: target of one
rewrite|--fake=*@acme-shop.de|--fake=*@acme-shop.de: not an address or a mailto: target of one
check|--decoy=acme-shop.de|--decoy=acme-shop.de: not an address or *@domain
check|--decoy=nobody|--decoy=nobody: not an address or *@domain
check|--decoy=a@x.org,b@y.org|--decoy=a@x.org,b@y.org: not an address or *@domain
rewrite check|--public|--public needs a value: --public=...
rewrite check|--public=|--public needs a value: --public=...
rewrite check|--public=acme-shop.de|--public=acme-shop.de: not an address or *@domain
rewrite check|--public=*@|--public=*@: not an address or *@domain
rewrite check|--public=mailto:info@acme-shop.de|--public=mailto:info@acme-shop.de: not an address or *@domain
check|--timeout|--timeout needs a value: --timeout=...
check|--timeout=|--timeout needs a value: --timeout=...
check|--render --timeout=0|--timeout=0: not a whole number of seconds from 1 to 86400
check|--render --timeout=86401|--timeout=86401: not a whole number of seconds from 1 to 86400
check|--timeout=5|--timeout is for --render
rewrite check|--jobs|--jobs needs a value: --jobs=...
rewrite check|--jobs=|--jobs needs a value: --jobs=...
rewrite check|--jobs=0|--jobs=0: not a whole number of pages from 1 to 64
rewrite check|--jobs=-4|--jobs=-4: not a whole number of pages from 1 to 64
rewrite check|--jobs=65|--jobs=65: not a whole number of pages from 1 to 64
rewrite check|--jobs=99999999999999999999|--jobs=99999999999999999999: not a whole number of pages from 1 to 64
rewrite check|--jobs=four|--jobs=four: not a whole number of pages from 1 to 64
rewrite check|--jobs=4x|--jobs=4x: not a whole number of pages from 1 to 64
rewrite check|--jobs=+4|--jobs=+4: not a whole number of pages from 1 to 64
check|--render --jobs=1|--jobs is not for --render: the browser renders one page at a time
"
cases=0
while IFS='|' read -r which arguments message; do
    [ -n "$which" ] || continue
    for command in $commands; do
        case " $which " in
        " * " | *" $command "*) ;;
        *) continue ;;
        esac
        word="$(word_of "$command")"
        # shellcheck disable=SC2046,SC2086
        run "$command" $arguments $(operands_of "$command")
        what="$command $arguments"
        [ "$code" -eq 2 ] || fail "$what: exit code $code, expected 2"
        [ ! -s "$work/out" ] || fail "$what: stdout [$(cat "$work/out")]"
        [ "$(head -n 1 "$work/err")" = "mirevox-link: ${word:+$word: }$message" ] ||
            fail "$what: stderr [$(head -n 1 "$work/err")], expected [mirevox-link: ${word:+$word: }$message]"
        sed -n 2p "$work/err" | grep -q "^usage: mirevox-link${word:+ $word} \\[OPTION\\]" ||
            fail "$what: no usage after the message: [$(cat "$work/err")]"
        cases=$((cases + 1))
    done
done <<TABLE
$table
TABLE

for command in $commands; do
    word="$(word_of "$command")"
    # Without arguments: the same path, its own words.
    run "$command"
    [ "$code" -eq 2 ] && [ ! -s "$work/out" ] || fail "$command without arguments: exit code $code"
    case "$command" in
    generate) expected="three texts are needed, 0 given: REAL-ADDRESS FAKE-ADDRESS LINK-TEXT" ;;
    *) expected="$word: no PATH given" ;;
    esac
    [ "$(head -n 1 "$work/err")" = "mirevox-link: $expected" ] ||
        fail "$command without arguments: stderr [$(cat "$work/err")]"

    for help in --help -h; do
        run "$command" "$help"
        [ "$code" -eq 0 ] || fail "$command $help: exit code $code"
        [ ! -s "$work/err" ] || fail "$command $help: stderr [$(cat "$work/err")]"
        head -n 1 "$work/out" | grep -q "^usage: mirevox-link${word:+ $word} \\[OPTION\\]" ||
            fail "$command $help: no usage on stdout: [$(head -n 1 "$work/out")]"
        for line in "-h, --help" "--version" "--  "; do
            grep -q -- "^  $line" "$work/out" || fail "$command $help: no line for $line"
        done
    done
    # Help wins over the work: the operands are not read.
    # shellcheck disable=SC2046
    run "$command" --help $(operands_of "$command")
    [ "$code" -eq 0 ] && grep -q "^usage:" "$work/out" || fail "$command --help before operands: exit code $code"

    run "$command" --version
    [ "$code" -eq 0 ] || fail "$command --version: exit code $code"
    [ "$(cat "$work/out")" = "mirevox-link $version" ] ||
        fail "$command --version: [$(cat "$work/out")], expected [mirevox-link $version]"
    [ ! -s "$work/err" ] || fail "$command --version: stderr [$(cat "$work/err")]"
done

# After `--` an argument that starts with a dash is a text or a path.
for command in $commands; do
    case "$command" in
    generate)
        run generate -- -x -h --version
        [ "$code" -eq 0 ] && grep -q "'-','x'" "$work/out" && grep -q 'href="-h"' "$work/out" ||
            fail "generate -- -x -h --version: exit code $code, [$(cat "$work/out")]" ;;
    rewrite)
        printf '<a href="mailto:me@mirevox-fixture.net">me</a>\n' >"$work/site/-page.html"
        run rewrite --dry-run -- -page.html
        [ "$code" -eq 0 ] && grep -q -- "^-page.html: 1 link to rewrite" "$work/out" ||
            fail "rewrite -- -page.html: exit code $code, [$(cat "$work/out")] [$(cat "$work/err")]" ;;
    check)
        printf '<a href="mailto:me@mirevox-fixture.net">me</a>\n' >"$work/site/-page.html"
        run check -- -page.html
        [ "$code" -eq 1 ] && grep -q -- "^-page.html:1: me@mirevox-fixture.net " "$work/out" ||
            fail "check -- -page.html: exit code $code, [$(cat "$work/out")] [$(cat "$work/err")]" ;;
    esac
done

# What wrong use echoes of the command line acts on no terminal: its controls are escaped.
escape="$(printf '\033')"
for command in $commands; do
    word="$(word_of "$command")"
    # shellcheck disable=SC2046
    run "$command" "--bogus${escape}[2J" $(operands_of "$command")
    [ "$code" -eq 2 ] &&
        [ "$(head -n 1 "$work/err")" = "mirevox-link: ${word:+$word: }unknown option --bogus\\x1b[2J" ] ||
        fail "$command with an escape in an option: exit code $code, stderr [$(head -n 1 "$work/err" | od -c)]"
done
run check "--jobs=4${escape}]0;title" "$work/site"
[ "$code" -eq 2 ] && ! grep -q "$escape" "$work/err" &&
    grep -q '^mirevox-link: check: --jobs=4\\x1b\]0;title: not a whole number' "$work/err" ||
    fail "an escape in an option's value: exit code $code, stderr [$(od -c "$work/err" | head)]"

# Empty values: taken where empty means something (a mail header left out, the fallback note),
# refused (in the table) where the value names something.
run generate --subject= --cc= --bcc= --body= m@x f t
[ "$code" -eq 0 ] && grep -q "href=\"f\"" "$work/out" && ! grep -q "'?'" "$work/out" ||
    fail "empty mail headers: exit code $code, [$(cat "$work/out")] [$(cat "$work/err")]"
run generate --style=modern --fallback= m@x f "mail m@x"
[ "$code" -eq 0 ] && grep -q ">(e-mail address hidden)</a>$" "$work/out" ||
    fail "empty fallback: exit code $code, [$(cat "$work/out")] [$(cat "$work/err")]"

[ "$cases" -gt 0 ] || fail "no misuse case ran"
finish "$cases misuse cases"
