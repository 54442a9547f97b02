#!/bin/sh
# Checks mirevox-link from outside: its lines, exit codes, messages and write failures.
# usage: check-mirevox-link.sh TOOL [EMULATOR...]   (the emulator runs TOOL, e.g. Wine)
set -u
tool="$1"
shift
emulator="$*"
. "$(dirname "$0")/outside-checks.sh"

# mirevox ARGS...: runs the tool; standard output in $work/out, standard error in
# $work/err, the exit code in $code. mirevox_to FILE ARGS... sends standard output to FILE,
# mirevox_closed ARGS... runs it with standard output closed.
mirevox() {
    mirevox_to "$work/out" "$@"
}
mirevox_to() {
    target="$1"
    shift
    code=0
    $emulator "$tool" "$@" >"$target" 2>"$work/err" || code=$?
    # Under an emulator, Wine now and then ends a process before it runs, exit 1 and nothing
    # written. The tool itself never exits 1 in silence (both its reasons print a message), so
    # such a run says nothing of it and is made once more.
    if [ -n "$emulator" ] && [ "$code" -eq 1 ] && [ ! -s "$target" ] && [ ! -s "$work/err" ]; then
        code=0
        $emulator "$tool" "$@" >"$target" 2>"$work/err" || code=$?
    fi
}
mirevox_closed() {
    code=0
    $emulator "$tool" "$@" >&- 2>"$work/err" || code=$?
}

# The link code with its three variable pieces, and a line feed.
line() {
    printf "<A onmouseover=\"email = new Array(%s);this.href='mailto:';for(i=0;i<email.length;i++){this.href+=email[i]}\" href=\"%s\"><SCRIPT>text = new Array(%s);for(i=0;i<text.length;i++) {document.write(text[i])}</SCRIPT></A>\n" "$1" "$2" "$3"
}

expect_code() {
    [ "$code" -eq "$1" ] || fail "$2: exit code $code, expected $1"
}

# expect_line WHAT ITEMS2 FAKE ITEMS7: exit 0, exactly that line, nothing on stderr.
expect_line() {
    what="$1"
    shift
    expect_code 0 "$what"
    line "$@" >"$work/expected"
    cmp -s "$work/expected" "$work/out" ||
        fail "$what: got [$(cat "$work/out")], expected [$(cat "$work/expected")]"
    [ ! -s "$work/err" ] || fail "$what: stderr [$(cat "$work/err")]"
}

expect_no_output() {
    [ ! -s "$work/out" ] || fail "$1: stdout [$(cat "$work/out")]"
}

# expect_message WHAT PATTERN: standard error is one line that matches PATTERN (grep -E).
expect_message() {
    tr -d '\r' <"$work/err" >"$work/message"
    [ "$(wc -l <"$work/message")" -eq 1 ] && grep -Eq "$2" "$work/message" ||
        fail "$1: stderr [$(cat "$work/message")], expected one line like [$2]"
}

# expect_refused WHAT CODE PATTERN: that exit code, nothing on stdout, one line of message.
expect_refused() {
    expect_code "$2" "$1"
    expect_no_output "$1"
    expect_message "$1" "$3"
}

# expect_wrong_use WHAT PATTERN: exit 2, nothing on stdout, a first line of message that
# matches PATTERN, then the usage.
expect_wrong_use() {
    expect_code 2 "$1"
    expect_no_output "$1"
    head -n 1 "$work/err" | tr -d '\r' | grep -Eq "$2" || fail "$1: stderr [$(cat "$work/err")]"
    sed -n 2p "$work/err" | grep -q "^usage: mirevox-link" || fail "$1: no usage after the message"
}

# The three texts as given, trimmed by the tool itself.
mirevox " a " "f@x" "hi"
expect_line "classic line" "'a'" "f@x" "'h','i'"

# Characters, not bytes, by default: two, three and four bytes of UTF-8 each one item.
mirevox "jürgen@例え.jp" "f@x" "Café Müller 😀"
expect_line "UTF-8 items" "'j','ü','r','g','e','n','@','例','え','.','j','p'" "f@x" \
    "'C','a','f','é',' ','M','ü','l','l','e','r',' ','😀'"

# A line break in the decoy stays inside the one line, as a character reference.
mirevox a "$(printf 'f\r\nx')" t
expect_line "line breaks in the decoy" "'a'" "f&#13;&#10;x" "'t'"

# One byte per item for 8-bit pages, from both halves of the code page.
mirevox --charset=windows-1252 "Café" "f€" "„…“"
expect_line "windows-1252 bytes" "$(printf "'C','a','f','\351'")" "$(printf 'f\200')" \
    "$(printf "'\204','\205','\223'")"

mirevox --charset=windows-1252 "a@例え.jp" "f" "t"
expect_refused "character outside windows-1252" 2 "^mirevox-link: .*U\\+4F8B.*windows-1252"

mirevox --charset=utf-8 -- --help "-- x" "--"
expect_line "-- ends the options" "'-','-','h','e','l','p'" "-- x" "'-','-'"

mirevox "only" "two"
expect_wrong_use "two texts" "^mirevox-link: three texts are needed, 2 given: REAL-ADDRESS FAKE-ADDRESS LINK-TEXT$"

mirevox
expect_code 2 "no arguments"
expect_no_output "no arguments"

mirevox --help
expect_code 0 "--help"
head -n 1 "$work/out" | grep -q "^usage: mirevox-link" || fail "--help: no usage on stdout"
grep -q -- "--charset=windows-1252" "$work/out" || fail "--help: options not listed"
[ ! -s "$work/err" ] || fail "--help: stderr [$(cat "$work/err")]"


# Mail headers join the real target as its query, in both styles; the classic line then
# carries them item by item.
mirevox --subject="Hi there" --cc=a@x " m@x " f t
expect_line "classic line with headers" \
    "'m','@','x','?','s','u','b','j','e','c','t','=','H','i','%','2','0','t','h','e','r','e','&amp;','c','c','=','a','%','4','0','x'" \
    "f" "'t'"

# The modern style: one element, the texts nowhere in plain, the same bytes every time.
mirevox --style=modern me@example.com decoy@spamtrap.invalid "write to me@example.com"
expect_code 0 "modern element"
grep -Eqx '<a href="decoy@spamtrap.invalid" data-mirevox="[0-9a-f]+" data-mirevox-text="[0-9a-f]+">write to \(e-mail address hidden\)</a>' "$work/out" ||
    fail "modern element: [$(cat "$work/out")]"
grep -q "me@example.com" "$work/out" && fail "modern element holds the real address"
[ ! -s "$work/err" ] || fail "modern element: stderr [$(cat "$work/err")]"
cp "$work/out" "$work/first"
mirevox --style=modern me@example.com decoy@spamtrap.invalid "write to me@example.com"
cmp -s "$work/first" "$work/out" || fail "modern element: other bytes on a second run"
mirevox --style=modern --subject=Hi me@example.com decoy@spamtrap.invalid "write to me@example.com"
cmp -s "$work/first" "$work/out" && fail "modern element: the subject changed nothing"

mirevox --style=modern "--fallback=Mail <us> & 'me'" me@example.com f t
expect_code 0 "modern fallback"
grep -q ">Mail &lt;us&gt; &amp; &#39;me&#39;</a>\$" "$work/out" || fail "modern fallback: [$(cat "$work/out")]"

mirevox --print-script
expect_code 0 "--print-script"
cmp -s "$(dirname "$0")/../../linkcode/script/mirevox-link.js" "$work/out" ||
    fail "--print-script: not the script file"

mirevox --print-script a b c
expect_wrong_use "--print-script with texts" "^mirevox-link: --print-script takes no texts"
mirevox --style=modern "" f t
expect_refused "modern with an empty real address" 2 "^mirevox-link: the real address is empty$"
mirevox --style=modern --subject=hi "" f t
expect_refused "modern with headers but no real address" 2 "^mirevox-link: the real address is empty$"
mirevox --style=modern --fallback=me@x me@x f t
expect_refused "fallback with the real address" 2 "^mirevox-link: the fallback text holds the real address$"
mirevox --fallback=x a f t
expect_wrong_use "--fallback= with the classic line" "^mirevox-link: --fallback= is for --style=modern$"
mirevox --style=modern --charset=windows-1252 a f t
expect_wrong_use "modern with windows-1252" "^mirevox-link: --style=modern writes UTF-8"
mirevox --style=fancy a f t
expect_wrong_use "unknown style" "^mirevox-link: unknown style 'fancy'"

# The decoy is followed by every visitor whose browser has not run the link's script: an
# address or a mailto: target only, in both styles.
for style in classic modern; do
    mirevox --style=$style me@x "MAILTO:f@x" t
    expect_code 0 "mailto: decoy, $style"
    grep -q 'href="MAILTO:f@x"' "$work/out" || fail "mailto: decoy, $style: [$(cat "$work/out")]"
    mirevox --style=$style me@x /contact t
    expect_code 0 "decoy /contact, $style"
    grep -q 'href="/contact"' "$work/out" || fail "decoy /contact, $style: [$(cat "$work/out")]"
    mirevox --style=$style me@x "JavaScript:alert(1)" t
    expect_refused "javascript: decoy, $style" 2 \
        "^mirevox-link: the fake address has the scheme javascript:; a decoy must be an address or a mailto: target$"
    mirevox --style=$style me@x "data:text/html,x" t
    expect_refused "data: decoy, $style" 2 "^mirevox-link: the fake address has the scheme data:;"
    # Without a scheme, two slashes of either kind lead a browser to another host.
    for decoy in //evil.example/x '\\evil.example\x' '/\evil.example/x' '\/x' ' //evil.example'; do
        begins="$(printf '%s' "$decoy" | sed 's/^ *//' | cut -c1-2 | sed 's/\\/\\\\/g')"
        mirevox --style=$style me@x "$decoy" t
        expect_refused "decoy $decoy, $style" 2 \
            "^mirevox-link: the fake address begins with $begins, which leads to another host; a decoy must be an address or a mailto: target$"
        mirevox rewrite --style=$style "--fake=$decoy" no-such-page.html
        expect_wrong_use "rewrite, decoy $decoy, $style" \
            "^mirevox-link: rewrite: --fake=.*: not an address or a mailto: target of one$"
    done
done

# A failed write is reported once, and the run fails.
mirevox_to /dev/full --help
expect_refused "--help into a full device" 1 "^mirevox-link: cannot write: ."
mirevox_to /dev/full a b c
expect_refused "line into a full device" 1 "^mirevox-link: cannot write: ."
mirevox_closed a b c
expect_refused "line into a closed output" 1 "^mirevox-link: cannot write: ."

# Bytes that are not UTF-8 reach only the native tool: Wine passes characters.
if [ -z "$emulator" ]; then
    mirevox "$(printf 'ab\303')" f t
    expect_refused "invalid UTF-8" 2 "^mirevox-link: the real address is not valid UTF-8 \\(byte 3\\)$"
    mirevox a f "$(printf 'x\355\240\200')"
    expect_refused "UTF-8 of a surrogate" 2 "^mirevox-link: the link text is not valid UTF-8"
    mirevox --style=modern a f "$(printf 't\377')"
    expect_refused "modern, invalid UTF-8" 2 "^mirevox-link: the link text is not valid UTF-8 \\(byte 2\\)$"
    mirevox --style=modern "--body=$(printf '\303')" a f t
    expect_refused "invalid UTF-8 in a header" 2 "^mirevox-link: the body is not valid UTF-8 \\(byte 1\\)$"
    # Line breaks, which Wine's command line does not carry alike.
    for header in subject cc bcc; do
        for style in classic modern; do
            mirevox --style=$style "--$header=$(printf 'a\nb')" a f t
            expect_refused "line break in the $header, $style" 2 "^mirevox-link: the $header holds a line break$"
        done
    done
    # A browser drops tabs and line breaks inside a URL before it reads the scheme.
    mirevox me@x "$(printf 'java\tscript:alert(1)')" t
    expect_refused "javascript: decoy with a tab" 2 "^mirevox-link: the fake address has the scheme javascript:;"
    # rewrite refuses such a decoy before it reads any page, and leaves the site as it was.
    mkdir "$work/site"
    printf '<a href="mailto:me@x">me</a>\n' >"$work/site/page.html"
    cp "$work/site/page.html" "$work/page.before"
    for style in classic modern; do
        mirevox rewrite --style=$style "--fake=javascript:alert(1)" "$work/site"
        expect_wrong_use "rewrite, javascript: decoy, $style" \
            "^mirevox-link: rewrite: --fake=javascript:alert\(1\): not an address or a mailto: target of one$"
    done
    cmp -s "$work/site/page.html" "$work/page.before" || fail "rewrite with a javascript: decoy changed the page"
    mirevox rewrite "--fake=MAILTO:f@x.invalid" "$work/site"
    expect_code 0 "rewrite, mailto: decoy"
    grep -q 'href="MAILTO:f@x.invalid"' "$work/site/page.html" || fail "rewrite, mailto: decoy: [$(cat "$work/site/page.html")]"
    mirevox "--body=$(printf 'a\nb\rc')" m f t
    expect_line "body line breaks as CR LF" \
        "'m','?','b','o','d','y','=','a','%','0','D','%','0','A','b','%','0','D','%','0','A','c'" "f" "'t'"
fi

finish
