#!/bin/sh
# The site commands where build pipelines and CI use them: one page through a pipe (`-`), the
# JSON Lines and SARIF reports, the exit codes and counts a CI job relies on, --quiet.
# Usage: run-pipe-cases.sh TOOL FIXTURE-DIR WORK-DIR [SARIF-VALIDATOR]
# The SARIF log is checked by the validator given (Microsoft's sarif-multitool), where given.
set -u
tool=$1
fixture=$2
work=$3
validator=${4:-}
failures=0
rm -rf "$work"
mkdir -p "$work/site/sub" "$work/empty"
cd "$work" || exit 1

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect WHAT GOT-CODE WANT-CODE: the exit code of the last step.
expect() {
    [ "$2" = "$3" ] || fail "$1: exit code $2, expected $3; stderr: $(cat err 2>/dev/null)"
}

cp "$fixture/site/index.html" site/index.html
printf '<p>Write to <a href="mailto:me@mirevox-fixture.net">me</a> or %s.</p>\n' \
    harvest.me@spamtrap.invalid >site/sub/one.html

# The filter rewrites the page as rewrite does the file, and reports on standard error only,
# under the name given.
cp -R site files
"$tool" rewrite --style=classic files >/dev/null
"$tool" rewrite --style=classic --name=site/index.html - <site/index.html >piped.html 2>err
expect "rewrite -" $? 0
cmp -s piped.html files/index.html || fail "rewrite - wrote other bytes than rewrite of the file"
grep -q "^1 file read, 1 changed, [0-9]* links rewritten" err || fail "rewrite -: no summary on standard error: $(cat err)"
"$tool" rewrite --style=classic - <site/sub/one.html 2>err | "$tool" check --name=one.html - >out
[ "$(head -1 out)" = "one.html:1: harvest.me@spamtrap.invalid (plain, decoy)" ] ||
    fail "rewrite - | check -: $(cat out)"
# A page the filter cannot change goes through as it came.
printf '<p>no link</p>\n' >plain.html
"$tool" rewrite --style=classic - <plain.html >out 2>err
expect "rewrite - of a page without links" $? 0
cmp -s out plain.html || fail "rewrite - changed a page without links"

# check - reads one page; the name given appears in the report.
"$tool" check --name=sub/one.html - <site/sub/one.html >out 2>err
expect "check -" $? 1
[ "$(head -1 out)" = "sub/one.html:1: me@mirevox-fixture.net (plain)" ] || fail "check -: $(cat out)"
[ "$(tail -1 out)" = "1 file read, 1 address found, 1 decoy" ] || fail "check - summary: $(cat out)"

# Wrong uses of the filter, each with its reason.
while IFS='|' read -r why args want; do
    # shellcheck disable=SC2086
    "$tool" $args <site/sub/one.html >out 2>err
    got=$?
    [ "$got" = 2 ] || fail "$why: exit code $got, expected 2"
    grep -qF -- "$want" err || fail "$why: said $(head -1 err), not: $want"
    [ -s out ] && fail "$why: wrote to standard output"
done <<'CASES'
modern without a script URL|rewrite --style=modern -|--style=modern with - writes no script file
- with other paths|check - site|- (standard input) is one page
dry run|rewrite --style=classic --dry-run -|--dry-run is for pages in files
render|check --render -|--render is for pages in files
quiet with JSON|check --quiet --format=json site|--quiet is for --format=text
sarif for rewrite|rewrite --style=classic --format=sarif site|unknown format 'sarif'
CASES
"$tool" rewrite --style=modern --script-url=/mirevox-link.js - <site/sub/one.html >out 2>err
expect "rewrite --style=modern --script-url -" $? 0
grep -q "data-mirevox" out || fail "rewrite --style=modern -: no modern link in $(cat out)"
# A page whose only address is in its text comes out with it hidden, and counted changed.
printf '<p>Write to me@mirevox-fixture.net</p>\n' >text-only.html
"$tool" rewrite --script-url=/mirevox-link.js - <text-only.html >out 2>err
expect "rewrite - of an address in text" $? 0
grep -q "data-mirevox-text" out || fail "rewrite - left the address in text: $(cat out)"
grep -q "me@mirevox-fixture.net" out && fail "rewrite - left the address readable: $(cat out)"
grep -q "1 changed" err || fail "rewrite - did not count the page changed: $(cat err)"

# A folder that holds no page, or a mistyped one, is no clean site.
"$tool" check empty site >out 2>err
expect "check of an empty folder" $? 2
grep -qx "mirevox-link: empty: holds no page" err || fail "check empty: $(cat err)"
"$tool" rewrite --style=classic --dry-run empty >out 2>err
expect "rewrite of an empty folder" $? 1
# A report cut short is exit 2, never check's 1 for "found".
mkdir big
i=0
while [ "$i" -lt 4000 ]; do
    echo "<p>person$i@mirevox-fixture.net</p>"
    i=$((i + 1))
done >big/many.html
{ "$tool" check big 2>err; echo $? >code; } | head -c 1 >/dev/null
[ "$(cat code)" = 2 ] || fail "check | head: exit code $(cat code), expected 2"

# --quiet: the findings, and nothing of what went as it should.
"$tool" check --quiet site >out 2>err
expect "check --quiet" $? 1
grep -v ': .*@.* (' out | grep -q . && fail "check --quiet printed more than findings: $(cat out)"
grep -q "me@mirevox-fixture.net" out || fail "check --quiet left out a finding"
"$tool" rewrite --style=classic --quiet --dry-run site >out 2>err
# What a classic line leaves readable is a finding; what went well is not.
grep -v ': left visible: ' out | grep -q . && fail "rewrite --quiet printed what went well: $(cat out)"
grep -q ': left visible: ' out || fail "rewrite --quiet left out what stays visible"

# JSON Lines: every line one object, the summary last, counts matching the notes.
printf 'not a page\n' >site/notes.txt
"$tool" check --format=json site site/notes.txt >out 2>err
expect "check --format=json" $? 2
python3 - out <<'PY' || fail "check --format=json: $(cat out)"
import json, sys
lines = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
summary = lines[-1]
assert summary["type"] == "summary" and summary["command"] == "check", summary
found = [o for o in lines if o["type"] == "found"]
assert summary["found"] == sum(not o["decoy"] for o in found), summary
assert summary["decoys"] == sum(o["decoy"] for o in found), summary
assert summary["read"] == 2 and summary["left_alone"] == 1, summary
one = [o for o in found if o["file"] == "site/sub/one.html"]
assert one[0] == {"type": "found", "file": "site/sub/one.html", "line": 1,
                  "address": "me@mirevox-fixture.net", "technique": "plain", "decoy": False,
                  "public": False}, one
left = [o for o in lines if o["type"] == "left_alone"]
assert left == [{"type": "left_alone", "file": "site/notes.txt", "subject": "path",
                 "reason": "not a page (.html or .htm)"}], left
PY
rm site/notes.txt
"$tool" rewrite --style=classic --dry-run --format=json site >out 2>err
expect "rewrite --format=json" $? 0
python3 - out <<'PY' || fail "rewrite --format=json: $(cat out)"
import json, sys
lines = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
summary = lines[-1]
assert summary["type"] == "summary" and summary["dry_run"] is True, summary
changed = [o for o in lines if o["type"] == "changed"]
assert summary["changed"] == len(changed) == 2, lines
assert summary["links"] == sum(o["links"] for o in changed), lines
anchors = [o for o in lines if o["type"] == "left_alone" and o["subject"] == "anchor"]
assert summary["anchors_left_alone"] == len(anchors) == sum(summary["anchor_reasons"].values())
assert all(isinstance(o["line"], int) for o in anchors), anchors
PY

# SARIF: one log whose results are the findings, valid for the validator.
mkdir -p "site/odd name"
cp site/sub/one.html "site/odd name/a%b.html"
"$tool" check --format=sarif site >log.sarif 2>err
expect "check --format=sarif" $? 1
python3 - log.sarif <<'PY' || fail "check --format=sarif: $(cat log.sarif)"
import json, sys
log = json.load(open(sys.argv[1], encoding="utf-8"))
assert log["version"] == "2.1.0"
results = log["runs"][0]["results"]
uris = {r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"] for r in results}
assert "site/odd%20name/a%25b.html" in uris and "site/sub/one.html" in uris, uris
decoys = [r for r in results if r["properties"]["decoy"]]
assert decoys and all(r["level"] == "note" for r in decoys), decoys
assert all(r["level"] == "error" for r in results if not r["properties"]["decoy"])
PY
if [ -n "$validator" ]; then
    "$validator" validate log.sarif >validated 2>&1 || fail "the SARIF validator failed: $(cat validated)"
    grep -q "Analysis completed successfully" validated || fail "the SARIF validator: $(cat validated)"
    grep -q ": error " validated && fail "the SARIF log is not valid: $(grep ': error ' validated)"
    # The validator finds what is wrong: a log with a line 0 is refused.
    sed 's/"startLine":1/"startLine":0/' log.sarif >broken.sarif
    "$validator" validate broken.sarif >validated 2>&1
    grep -q ": error " validated || fail "the SARIF validator passed a broken log"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "pipe cases: all checks passed"
