#!/bin/sh
# Several pages at once give exactly what one at a time gives: each command in the table runs
# over its own copy of a site with --jobs=1 and again with more workers, and the runs must
# agree byte for byte in standard output, standard error, exit code and every file of the tree
# left behind (content, type, mode, link target). Over the fixture pages, with a page that
# cannot be written (a message on standard error) and a link out of the site; and over a
# generated site of hundreds of pages (a progress line, pages written while others are read),
# on which the workers really interleave.
# usage: run-same-with-jobs.sh TOOL FIXTURE-DIR GENERATOR
set -u
tool=$1
fixture=$2
generator=$3
. "$(dirname "$0")/../../tests/outside-checks.sh"

# WRITES|ARGUMENTS: whether the command changes the site (else it must leave it as it was),
# and its arguments before the path.
variants="
yes|rewrite
yes|rewrite --style=modern
no|rewrite --dry-run
no|rewrite --style=modern --dry-run
no|check
no|check --decoy=trap@spam.mirevox-fixture.net
"

# listing TREE: every entry below TREE with its type, mode and link target.
listing() {
    (cd "$1" && find . -printf '%P %y %m %l\n' | LC_ALL=C sort)
}

# run FOLDER JOBS ARGUMENTS...: the command over a copy of FOLDER (which holds site/) in
# $work/JOBS, its output in $work/JOBS.out, .err and .code.
run() {
    from=$1
    jobs=$2
    shift 2
    rm -rf "${work:?}/$jobs"
    cp -pR "$from" "$work/$jobs"
    (cd "$work/$jobs" && "$tool" "$@" --jobs="$jobs" site) >"$work/$jobs.out" 2>"$work/$jobs.err"
    echo $? >"$work/$jobs.code"
}

# compare_with_jobs FOLDER NAME: each variant over FOLDER with --jobs=1, then 4 and 64, compared.
compare_with_jobs() {
    original=$1
    name=$2
    while IFS='|' read -r writes arguments; do
        [ -n "$writes" ] || continue
        # shellcheck disable=SC2086
        run "$original" 1 $arguments
        what="$name: $arguments"
        [ -s "$work/1.out" ] || fail "$what: nothing on standard output"
        if [ "$writes" = yes ]; then
            diff -r --no-dereference "$original" "$work/1" >/dev/null && fail "$what: the site was not changed"
        else
            diff -r --no-dereference "$original" "$work/1" >/dev/null || fail "$what: the site was changed"
        fi
        listing "$work/1" >"$work/1.list"
        for jobs in 4 64; do
            # shellcheck disable=SC2086
            run "$original" "$jobs" $arguments
            for stream in out err code; do
                cmp -s "$work/1.$stream" "$work/$jobs.$stream" ||
                    fail "$what: --jobs=$jobs differs in .$stream: $(diff "$work/1.$stream" "$work/$jobs.$stream" | head -5)"
            done
            listing "$work/$jobs" >"$work/$jobs.list"
            cmp -s "$work/1.list" "$work/$jobs.list" ||
                fail "$what: --jobs=$jobs leaves other files or modes: $(diff "$work/1.list" "$work/$jobs.list" | head -5)"
            diff -r --no-dereference "$work/1" "$work/$jobs" >/dev/null ||
                fail "$what: --jobs=$jobs leaves other pages: $(diff -r --no-dereference -q "$work/1" "$work/$jobs" | head -5)"
        done
    done <<TABLE
$variants
TABLE
}

# The fixture pages in one site, with a page that cannot be written and a link out of the site
# (rewrite leaves it alone, check follows it).
fixture_site=$work/fixture
mkdir -p "$fixture_site/outside"
cp -R "$fixture/site" "$fixture_site/site"
for part in encodings harvest decoys; do
    cp -R "$fixture/$part" "$fixture_site/site/$part"
done
chmod 444 "$fixture_site/site/index.html"
printf '<a href="mailto:outside@mirevox-fixture.net">x</a>\n' >"$fixture_site/outside/o.html"
ln -s ../outside "$fixture_site/site/linked"
compare_with_jobs "$fixture_site" fixture

# Enough pages for a progress line, with a page now and then that cannot be written and the
# fixture pages among them.
generated=$work/generated
python3 "$generator" "$generated/site" 400 4096 3
cp -R "$fixture/site" "$generated/site/fixture"
find "$generated/site" -name 'page*[37]7.html' -exec chmod 444 {} +
compare_with_jobs "$generated" generated
# The progress line is for a terminal only: a log holds none, however long the run.
! grep -q " of [0-9]* files" "$work/1.err" || fail "generated: a progress line in a log: $(head -3 "$work/1.err")"
# On a terminal (script(1) gives the run one) it is there, and --quiet leaves it out.
if command -v script >/dev/null 2>&1; then
    script -qec "'$tool' check '$generated/site' >/dev/null" /dev/null >"$work/terminal.out" 2>&1
    grep -q "[0-9]* of [0-9]* files" "$work/terminal.out" || fail "generated: no progress line on a terminal: $(head -c 300 "$work/terminal.out")"
    script -qec "'$tool' check --quiet '$generated/site' >/dev/null" /dev/null >"$work/terminal.out" 2>&1
    ! grep -q " of [0-9]* files" "$work/terminal.out" || fail "generated: a progress line with --quiet"
fi
finish "site commands with --jobs"
