#!/bin/sh
# A site built by Eleventy whose build hands every page to `mirevox-link rewrite -` (the transform
# in site/eleventy.config.js), then `check --format=sarif` over the built site, as a CI job runs it;
# then the built site's links in Chromium, and the recipes the README and docs/recipes.md show,
# which must be the one tested.
# Usage: run-eleventy-site.sh TOOL ELEVENTY SITE-DIR WORK-DIR SARIF-VALIDATOR README RECIPES NODE
#        BROWSER
set -u
tool=$1
eleventy=$2
site=$3
work=$4
validator=$5
readme=$6
recipes=$7
node=$8
browser=$9
here=$(cd "$(dirname "$0")" && pwd)
failures=0
rm -rf "$work"
mkdir -p "$work"
cp -R "$site" "$work/site"
cd "$work/site" || exit 1

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The build: every page through the tool, the script its links need copied along.
"$tool" --print-script >mirevox-link.js
MIREVOX_LINK=$tool "$eleventy" --quiet >../build.log 2>&1
code=$?
[ "$code" = 0 ] || fail "the build: exit code $code: $(cat ../build.log)"
cmp -s _site/mirevox-link.js mirevox-link.js || fail "the build did not copy the script"

"$tool" check --format=sarif _site >../check.sarif 2>../check.err
code=$?
[ "$code" = 1 ] || fail "check --format=sarif _site: exit code $code, expected 1 (the anchor left alone)"

# No real address of the sources is left readable in the built pages, but where rewrite said it
# left an anchor alone; check finds nothing but those and decoys.
python3 - . _site ../build.log ../check.sarif <<'PY' || fail "the built site"
import json, pathlib, re, sys
src, built, log, sarif = (pathlib.Path(a) for a in sys.argv[1:])
address = re.compile(r"[\w.+-]+@mirevox-fixture\.net", re.I)
real = {a.lower() for f in src.rglob("*") if f.is_file() and f.parts[0] != "_site"
        and f.name != "mirevox-link.js" for a in address.findall(f.read_text(encoding="utf-8"))}
assert len(real) == 7, real
reported = set()
for line in log.read_text(encoding="utf-8").splitlines():
    m = re.fullmatch(r"(?:\./)?(_site/\S+):(\d+): anchor left alone: .*", line)
    if m:
        reported.add((m[1], int(m[2])))
assert reported == {("_site/about/index.html", 13)}, log.read_text(encoding="utf-8")

pages = sorted(str(p) for p in built.rglob("*.html"))
assert pages == ["_site/about/index.html", "_site/contact/index.html", "_site/index.html"], pages
modern = {"_site/index.html": 3, "_site/contact/index.html": 4, "_site/about/index.html": 1}
for page in pages:
    text = pathlib.Path(page).read_text(encoding="utf-8")
    assert text.count(" data-mirevox=") == modern[page], (page, text)
    for number, line in enumerate(text.splitlines(), 1):
        # The new elements' plain target is the decoy's mailto: URL; any other is a link left.
        other_mailto = re.search(r'mailto:(?!harvest\.me@spamtrap\.invalid")', line)
        left = {a.lower() for a in address.findall(line)} | ({"mailto:"} if other_mailto else set())
        assert not left or (page, number) in reported, (page, number, line)

results = json.loads(sarif.read_text(encoding="utf-8"))["runs"][0]["results"]
found = set()
for r in results:
    where = r["locations"][0]["physicalLocation"]
    spot = (where["artifactLocation"]["uri"], where["region"]["startLine"])
    if r["properties"]["decoy"]:
        assert r["level"] == "note" and r["properties"]["address"] == "harvest.me@spamtrap.invalid", r
    else:
        assert spot in reported and r["properties"]["address"] in real, r
        found.add(spot)
assert found == reported, (found, reported)
PY

"$validator" validate ../check.sarif >../validated 2>&1 || fail "the SARIF validator failed: $(cat ../validated)"
grep -q "Analysis completed successfully" ../validated || fail "the SARIF validator: $(cat ../validated)"
grep -q ": error " ../validated && fail "the SARIF log is not valid: $(grep ': error ' ../validated)"

# In Chromium the links work as the same site's did built without the transform.
mkdir ../plain
cp -R "$site"/. ../plain/
rm ../plain/eleventy.config.js
(cd ../plain && "$eleventy" --quiet >../plain.log 2>&1) || fail "the site without the transform: $(cat ../plain.log)"
"$node" "$here/check-built-links.js" "$browser" ../plain/_site _site >../links.log 2>&1 ||
    fail "the built site in Chromium: $(cat ../links.log)"

# The transform docs/recipes.md shows is this one; the README's shorter one, with the tool found
# on the PATH, builds the same site.
first_js_block() {
    awk '/^```js$/ { inside = 1; next } /^```$/ && inside { exit } inside' "$1"
}
first_js_block "$recipes" | cmp -s - eleventy.config.js ||
    fail "docs/recipes.md shows another transform than the one tested"
mv _site ../built-site
first_js_block "$readme" >eleventy.config.js
[ -s eleventy.config.js ] || fail "the README shows no transform"
PATH=$(dirname "$tool"):$PATH "$eleventy" --quiet >../build.log 2>&1 ||
    fail "the README's transform: the build failed: $(cat ../build.log)"
diff -r ../built-site _site >/dev/null || fail "the README's transform built another site"
grep -q "^-:13: anchor left alone: inside <noscript>" ../build.log ||
    fail "the README's transform kept quiet about the anchor left alone: $(cat ../build.log)"
cp "$site/eleventy.config.js" eleventy.config.js

# A tool that refuses the page (here: an option it does not know), or one that is not there,
# fails the build with its words.
# It takes the page first, as a tool that refuses it after reading does: one that ends before
# the build has handed the page over makes the build fail on the pipe instead (EPIPE), by chance.
printf '#!/bin/sh\ncat >/dev/null\nexec "%s" "$@" --no-such-option </dev/null\n' "$tool" >../refusing-tool
chmod +x ../refusing-tool
while IFS='|' read -r why with want; do
    rm -rf _site
    MIREVOX_LINK=$with "$eleventy" --quiet >../build.log 2>&1
    code=$?
    [ "$code" = 0 ] && fail "$why: the build passed"
    grep -qF -- "$want" ../build.log || fail "$why: the build did not say $want: $(cat ../build.log)"
done <<CASES
the tool refuses|$work/refusing-tool|unknown option --no-such-option
no tool|$work/no-such-tool|ENOENT
CASES

if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "eleventy site: all checks passed"
