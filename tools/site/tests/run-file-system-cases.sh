#!/bin/sh
# The site commands against what file systems hold: owners, modes, ACLs, extended attributes,
# hard and symbolic links, unreadable folders, long names, signals (also while a run of pages
# waits to be put in place), pages on two file systems, a full disk, a page that changes while
# it is rewritten, a closed pipe. Each case runs on a fresh small site, as root and as an
# ordinary user (nobody) where it means something for both: run as root, the script drops
# privileges itself for the user's runs; run as another user, it runs the user's cases and says
# which root cases it skips.
# Usage: run-file-system-cases.sh TOOL
set -u
tool_built=$1
failures=0
ran=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A folder every user can reach (a build folder may be private); kept when a case fails.
work=$(mktemp -d "/tmp/mirevox-file-system-cases.XXXXXX") || exit 1
tool=$work/mirevox-link
cp "$tool_built" "$tool"
chmod 755 "$work" "$tool"
page='<p><a href="mailto:ann@files.mirevox-fixture.net">Ann</a></p>'
printf '%s\n' "$page" >"$work/page.html"
is_root=false
[ "$(id -u)" = 0 ] && is_root=true
has_acl=false
if command -v setfacl >/dev/null && touch "$work/probe" && setfacl -m u:daemon:r "$work/probe" 2>/dev/null &&
    setfattr -n user.probe -v 1 "$work/probe" 2>/dev/null; then
    has_acl=true
fi
rm -f "$work/probe"
# A full disk is a small tmpfs, which only root may mount (and not in every container).
can_mount=false
if $is_root && mkdir "$work/probe" && mount -t tmpfs -o size=64k tmpfs "$work/probe" 2>/dev/null; then
    umount "$work/probe"
    can_mount=true
fi
rmdir "$work/probe" 2>/dev/null

# --- What a case's last column may check, in the case's folder. ---
unchanged() { cmp -s "$work/page.html" "$1" || { echo "$1 was changed"; return 1; }; }
rewritten() {
    grep -q 'href="mailto:harvest.me@spamtrap.invalid"' "$1" && ! grep -q 'ann@files' "$1" ||
        { echo "$1 was not rewritten"; return 1; }
}
is_link() { [ -L "$1" ] || { echo "$1 is no longer a link"; return 1; }; }
# The owner, group, mode, ACL and extended attributes, to compare before and after.
attributes() {
    stat -c '%U:%G %a' "$1"
    if $has_acl; then
        getfacl -cp "$1" 2>/dev/null
        getfattr -d -m - --absolute-names "$1" 2>/dev/null | grep -v '^#'
    fi
}
kept() {
    attributes "$1" >"$case_dir/after.attr"
    cmp -s "$case_dir/before.attr" "$case_dir/after.attr" ||
        { echo "attributes of $1 changed:"; diff "$case_dir/before.attr" "$case_dir/after.attr"; return 1; }
}
no_temporary() {
    leftover=$(find . -name '*mirevox-*' ! -name mirevox-link ! -name mirevox-link.js)
    [ -z "$leftover" ] || { echo "temporary files left: $leftover"; return 1; }
}
# After a kill, which no program can catch: a temporary file is left only when the kill came
# between its naming and its rename over the page, and the next run removes it, saying so.
tidied_by_the_next_run() {
    leftover=$(find . -name '*mirevox-*' ! -name mirevox-link ! -name mirevox-link.js)
    $as_user "$tool" rewrite site >"$case_dir/next" 2>&1 </dev/null
    for file in $leftover; do
        grep -qF -- "${file#./}: removed a temporary file left by an earlier run" "$case_dir/next" ||
            { echo "not said of the leftover $file: $(cat "$case_dir/next")"; return 1; }
    done
    no_temporary
}
said() { grep -qF -- "$1" "$case_dir/out" || { echo "not said: $1"; return 1; }; }
said_once() { [ "$(grep -cF -- "$1" "$case_dir/out")" = 1 ] || { echo "not said once: $1"; return 1; }; }
mtime() { stat -c %Y "$1"; }
has_line() { grep -qxF -- "$2" "$1" || { echo "$1 lost the line $2"; return 1; }; }

# --- What a case's setup may use. ---
long_name=$(printf 'p%.0s' $(seq 1 240)).html
# A page of several megabytes, so that the rewrite is caught while its temporary file exists.
big_page() {
    { printf '%s\n' "$page"; yes '<p>Lorem ipsum dolor sit amet, consectetur adipiscing.</p>' | head -n 150000; } >"$1"
}

# More report than a pipe holds.
many_pages() {
    i=0
    while [ $i -lt 2000 ]; do
        printf '%s\n' "$page" >site/sub/p$i.html
        i=$((i + 1))
    done
}

# COUNT more pages in site/sub.
pages() {
    i=0
    while [ $i -lt "$1" ]; do
        printf '%s\n' "$page" >site/sub/p$i.html
        i=$((i + 1))
    done
}
all_rewritten() {
    for written in site/*.html site/sub/*.html; do
        rewritten "$written" || return 1
    done
}
# A file named as the tool names its temporary files, as a run killed while writing leaves it.
leftover=site/sub/.mirevox-Ab3dE9

# --- How a case runs the tool: its output goes to ../out, its exit code to ./code. ---
run_tool() {
    $as_user "$tool" "$@" >"$case_dir/out" 2>&1 </dev/null
    echo $? >code
}
# With at most LIMIT descriptors open at once (set by a shell that then becomes the tool: this
# one needs descriptors of its own for its redirections).
with_descriptors() {
    limit=$1
    shift
    $as_user sh -c 'ulimit -n "$0" && exec "$@"' "$limit" "$tool" "$@" >"$case_dir/out" 2>&1 </dev/null
    echo $? >code
}
# While another process holds FILE locked, as a run holds each temporary file it writes.
while_locked() {
    locked=$1
    shift
    $as_user flock -o "$locked" "$tool" "$@" >"$case_dir/out" 2>&1 </dev/null
    echo $? >code
}
# Standard output into a reader that goes away after the first line.
piped_to_head() {
    { $as_user "$tool" "$@" 2>"$case_dir/out" </dev/null; echo $? >code; } | head -n 1 >/dev/null
}
# Standard output and standard error (the progress line) both into such a reader.
all_piped_to_head() {
    { $as_user "$tool" "$@" 2>&1 </dev/null; echo $? >code; } | head -n 1 >"$case_dir/out"
}
# In the background; once COUNT temporary files are there at once (a page being written, or a
# run of pages waiting to be put in place), ACTION runs. A temporary file without a name yet
# is seen among the tool's open files. The signals a shell's background job
# would ignore are given back their usual effect. A busy machine may let the tool finish before
# this shell sees them: then the site is put back and it runs again.
when_writing() {
    count=$1 action=$2
    shift 2
    cp -a site "$case_dir/site.orig"
    seen=false
    attempt=0
    while ! $seen && [ $attempt -lt 10 ]; do
        attempt=$((attempt + 1))
        rm -rf site
        cp -a "$case_dir/site.orig" site
        env --default-signal=INT,TERM $as_user "$tool" "$@" >"$case_dir/out" 2>&1 </dev/null &
        pid=$!
        while kill -0 "$pid" 2>/dev/null; do
            present=0
            for temporary in site/.*mirevox-* site/*/.*mirevox-*; do
                [ -e "$temporary" ] && present=$((present + 1))
            done
            unnamed=$(ls -l "/proc/$pid/fd" 2>/dev/null | grep -c '/#[0-9]* (deleted)$')
            present=$((present + unnamed))
            if [ $present -ge "$count" ]; then
                seen=true
                eval "$action"
                break
            fi
        done
        wait "$pid" 2>/dev/null # without the shell's "Terminated"
        echo $? >code
    done
    rm -rf "$case_dir/site.orig"
    $seen || echo "$count temporary files were never seen at once" >>"$case_dir/out"
}

# name | who (root, user, both) | setup | run | exit code | afterwards (all must hold)
cases() {
    cat <<'EOF'
read-only|both|chmod 444 site/a.html|run_tool rewrite site|1|said "cannot write site/a.html: read-only (its owner has no write permission)" && unchanged site/a.html && rewritten site/sub/b.html
owner-and-mode|root|chown nobody:nogroup site/a.html && chmod 640 site/a.html|run_tool rewrite site|0|rewritten site/a.html && kept site/a.html
mode-set-group|both|chmod 2664 site/a.html|run_tool rewrite site|0|rewritten site/a.html && kept site/a.html
acl-and-attributes|both|setfacl -m u:daemon:rw,g:daemon:r site/a.html && chmod 644 site/a.html && setfattr -n user.origin -v kept site/a.html|run_tool rewrite site|0|rewritten site/a.html && kept site/a.html
folder-default-acl|both|setfacl -d -m u:daemon:rwx site|run_tool rewrite site|0|rewritten site/a.html && kept site/a.html
someone-elses-page|user|chown root:root site/a.html && chmod 666 site/a.html|run_tool rewrite site|1|said "cannot write site/a.html: cannot keep its owner and group (0:0)" && unchanged site/a.html && kept site/a.html && no_temporary
hard-link|both|ln site/a.html site/a-too.html|run_tool rewrite site|1|said "cannot write site/a-too.html: it has 2 names (hard links)" && unchanged site/a.html && rewritten site/sub/b.html
symlink-given|both|ln -s a.html site/alias.html|run_tool rewrite site/alias.html|0|is_link site/alias.html && rewritten site/a.html
symlink-inside|both|ln -s ../a.html site/sub/alias.html|run_tool rewrite site|0|said "2 files read, 2 changed" && is_link site/sub/alias.html && rewritten site/a.html
symlink-outside|both|ln -s ../outside/o.html site/o.html && ln -s ../../outside site/sub/out|run_tool rewrite site|0|said "site/o.html: left alone: link to a file outside the given paths" && said "site/sub/out: left alone: link to a folder outside the given paths" && is_link site/o.html && unchanged outside/o.html
link-to-script-given|both|printf '%s\n' "$page" >site/app.js && ln -s app.js site/script.html|run_tool rewrite site/script.html|1|said "site/script.html: left alone: link to a file that is not a page (.html or .htm)" && unchanged site/app.js
link-to-script-inside|both|printf '%s\n' "$page" >site/app.js && ln -s ../app.js site/sub/script.html|run_tool rewrite site|0|said "site/sub/script.html: left alone: link to a file that is not a page (.html or .htm)" && unchanged site/app.js && rewritten site/a.html
check-symlinks|both|ln -s ../outside/o.html site/linked.html && ln -s ../../outside site/sub/out && ln -s .. site/sub/loop|run_tool check site|1|said_once "site/linked.html:1: ann@files.mirevox-fixture.net" && said "3 files read, 3 addresses found"
check-dangling|both|ln -s gone.html site/dangling.html|run_tool check site|2|said "cannot read site/dangling.html: No such file or directory" && said "2 files read"
unreadable-folder-rewrite|user|mkdir site/closed && chmod 000 site/closed|run_tool rewrite site|1|said "cannot read site/closed: Permission denied" && rewritten site/a.html && rewritten site/sub/b.html
unreadable-folder-check|user|mkdir site/closed && chmod 000 site/closed|run_tool check site|2|said "cannot read site/closed: Permission denied" && said "2 files read, 1 could not be read, 2 addresses found"
given-twice|both|true|run_tool rewrite site site/a.html site/./a.html|0|said "2 files read, 2 changed"
long-name|both|cp site/a.html "site/$long_name"|run_tool rewrite site|0|rewritten "site/$long_name" && no_temporary
keep-mtime|both|touch -d 2001-02-03 site/a.html site/sub/b.html|run_tool rewrite --keep-mtime site/a.html|0|rewritten site/a.html && [ "$(mtime site/a.html)" = "$(mtime site/sub/b.html)" ]
newer-by-default|both|touch -d 2001-02-03 site/a.html site/sub/b.html|run_tool rewrite site/a.html|0|rewritten site/a.html && [ "$(mtime site/a.html)" -gt "$(mtime site/sub/b.html)" ]
fifo-page|both|mkfifo site/f.html|run_tool rewrite site|1|said "cannot read site/f.html: not a regular file" && rewritten site/a.html
sigterm|both|big_page site/big.html|when_writing 1 'kill -TERM $pid' rewrite site/big.html|143|no_temporary && ! said "never seen"
sigint|both|big_page site/big.html|when_writing 1 'kill -INT $pid' rewrite site/big.html|130|no_temporary && ! said "never seen"
sigterm-run-waiting|both|many_pages|when_writing 3 'kill -TERM $pid' rewrite site|143|no_temporary && ! said "never seen" && ! said "cannot write"
sigint-run-waiting|both|many_pages|when_writing 3 'kill -INT $pid' rewrite site|130|no_temporary && ! said "never seen" && ! said "cannot write"
sigkill|both|big_page site/big.html|when_writing 1 'kill -KILL $pid' rewrite site/big.html|137|! said "never seen" && tidied_by_the_next_run
sigkill-run-waiting|both|many_pages|when_writing 3 'kill -KILL $pid' rewrite site|137|! said "never seen" && tidied_by_the_next_run
leftover-removed|both|printf '%s\n' "$page" >$leftover|run_tool rewrite site|0|said_once "$leftover: removed a temporary file left by an earlier run" && no_temporary && said "2 files read, 2 changed" && all_rewritten
leftover-dry-run|both|printf '%s\n' "$page" >$leftover|run_tool rewrite --dry-run site|0|said_once "$leftover: would remove a temporary file left by an earlier run" && [ -f $leftover ]
leftover-in-use|both|printf '%s\n' "$page" >$leftover|while_locked $leftover rewrite site|0|said_once "$leftover: left alone: a temporary file another run is writing" && [ -f $leftover ] && all_rewritten
leftover-checked|both|printf '%s\n' "$page" >$leftover|run_tool check site|1|said_once "$leftover: temporary file left by an earlier run (run rewrite to remove it)" && said "2 files read, 1 left alone, 2 addresses found" && [ -f $leftover ]
not-a-leftover|both|printf x >site/.mirevox-Ab3dE && printf x >site/.mirevox-Ab3dE9x && mkdir site/.mirevox-Ab3dE9|run_tool rewrite site|0|! said "temporary file" && [ -f site/.mirevox-Ab3dE ] && [ -f site/.mirevox-Ab3dE9x ] && [ -d site/.mirevox-Ab3dE9 ]
unreadable-page-rewrite|user|chmod 000 site/a.html|run_tool rewrite site|1|said "cannot read site/a.html: Permission denied" && said "1 file read, 1 could not be read, 1 changed"
unreadable-page-check|user|chmod 000 site/a.html|run_tool check site|2|said "cannot read site/a.html: Permission denied" && said "1 file read, 1 could not be read, 1 address found"
few-descriptors-one-job|both|pages 150|with_descriptors 32 rewrite --jobs=1 site|0|said "152 files read, 152 changed" && all_rewritten && no_temporary
few-descriptors-some-jobs|both|pages 200|with_descriptors 64 rewrite --jobs=8 site|0|said "202 files read, 202 changed" && all_rewritten && no_temporary
few-descriptors-most-jobs|both|pages 200|with_descriptors 32 rewrite --jobs=64 site|0|said "202 files read, 202 changed" && all_rewritten && no_temporary
few-descriptors-check|both|pages 200|with_descriptors 8 check --jobs=64 site|1|said "202 files read, 202 addresses found"
changed-while-written|both|big_page site/big.html|when_writing 1 'echo appended >>site/big.html' rewrite site/big.html|1|has_line site/big.html appended && said "cannot write site/big.html: it changed after it was read" && no_temporary
closed-pipe|both|many_pages|piped_to_head rewrite --dry-run site|1|said "mirevox-link: cannot write: Broken pipe"
closed-pipe-and-errors|both|many_pages|all_piped_to_head rewrite --dry-run site|1|[ -s "$case_dir/out" ]
two-file-systems|root|mount -t tmpfs -o size=1m tmpfs site/sub && cp site/a.html site/sub/b.html && cp site/a.html site/c.html|run_tool rewrite site|0|said "3 files read, 3 changed" && rewritten site/a.html && rewritten site/c.html && rewritten site/sub/b.html && no_temporary
full-disk|root|mount -t tmpfs -o size=256k tmpfs site/sub && cp site/a.html site/sub/b.html && { cat /dev/zero >site/sub/filler 2>/dev/null; true; }|run_tool rewrite site|1|said "cannot write site/sub/b.html: No space left on device" && rewritten site/a.html && unchanged site/sub/b.html && no_temporary
script-of-others|both|printf 'mine\n' >site/mirevox-link.js|run_tool rewrite site|1|said "cannot write site/mirevox-link.js: a file of that name with other content is there" && unchanged site/a.html && unchanged site/sub/b.html && [ "$(cat site/mirevox-link.js)" = mine ]
script-link-outside|both|printf 'theirs\n' >outside/o.js && ln -s ../outside/o.js site/mirevox-link.js|run_tool rewrite site|1|said "cannot write site/mirevox-link.js: a link of that name is there" && unchanged site/a.html && unchanged site/sub/b.html && is_link site/mirevox-link.js && [ "$(cat outside/o.js)" = theirs ]
script-dangling-link|both|ln -s ../outside/gone.js site/mirevox-link.js|run_tool rewrite site|1|said "cannot write site/mirevox-link.js: a link of that name is there" && unchanged site/a.html && unchanged site/sub/b.html && is_link site/mirevox-link.js && [ ! -e outside/gone.js ]
script-not-writable|user|chmod 555 site|run_tool rewrite site|1|said "cannot write site/mirevox-link.js: Permission denied" && unchanged site/a.html && unchanged site/sub/b.html && [ ! -e site/mirevox-link.js ] && no_temporary
script-written-once|both|cp site/a.html site/sub/c.html|run_tool rewrite site site/a.html site/sub|0|said_once "site/mirevox-link.js: the link script written" && said_once "site/sub/mirevox-link.js: the link script written" && all_rewritten && grep -q 'src="mirevox-link.js"' site/sub/b.html && cmp -s site/mirevox-link.js site/sub/mirevox-link.js
EOF
}

# run_case NAME AS SETUP RUN EXIT AFTERWARDS: AS is "" for root, a setpriv prefix for the user.
# The setup runs as root; what it makes is then the user's, but for what it gave to root.
run_case() {
    name=$1 as_user=$2 setup=$3 run=$4 want=$5 afterwards=$6
    runner=root
    [ -n "$as_user" ] && runner=user
    $is_root || runner=$(id -un)
    case_dir=$work/$name.$runner
    mkdir -p "$case_dir/site/sub" "$case_dir/outside"
    cp "$work/page.html" "$case_dir/site/a.html"
    cp "$work/page.html" "$case_dir/site/sub/b.html"
    cp "$work/page.html" "$case_dir/outside/o.html"
    chmod -R a+rX "$case_dir"
    [ -n "$as_user" ] && chown -R nobody:nogroup "$case_dir"
    touch "$case_dir/setup-started"
    # File times move by clock ticks: what the setup makes in the marker's tick would not be
    # newer than it.
    sleep 0.05
    cd "$case_dir" || exit 1
    if ! eval "$setup" >"$case_dir/setup.out" 2>&1; then
        fail "$name ($runner): setup failed: $(cat "$case_dir/setup.out")"
        cd "$work" || exit 1
        return
    fi
    [ -n "$as_user" ] && find . -newer "$case_dir/setup-started" -user 0 -exec chown -h nobody:nogroup {} +
    attributes site/a.html >"$case_dir/before.attr"
    eval "$run"
    got=$(cat code)
    ran=$((ran + 1))
    [ "$got" = "$want" ] || fail "$name ($runner): exit code $got, expected $want: $(cat "$case_dir/out")"
    verdict=$(eval "$afterwards" 2>&1) ||
        fail "$name ($runner): $verdict; output: $(cat "$case_dir/out")"
    mountpoint -q site/sub && umount site/sub
    cd "$work" || exit 1
}

user_prefix=""
$is_root && user_prefix="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
skipped=""
cases >"$work/cases"
while IFS='|' read -r name who setup run want afterwards; do
    case "$setup" in
    *setfacl*) $has_acl || { skipped="$skipped $name(no ACLs or user attributes here)"; continue; } ;;
    *chown*) $is_root || { skipped="$skipped $name(needs root to set up)"; continue; } ;;
    *mount*) $can_mount || { skipped="$skipped $name(cannot mount a small file system here)"; continue; } ;;
    esac
    if [ "$who" != user ]; then
        if $is_root; then
            run_case "$name" "" "$setup" "$run" "$want" "$afterwards"
        elif [ "$who" = root ]; then
            skipped="$skipped $name(needs root)"
        fi
    fi
    if [ "$who" != root ]; then
        run_case "$name" "$user_prefix" "$setup" "$run" "$want" "$afterwards"
    fi
done <"$work/cases"

[ -n "$skipped" ] && echo "skipped:$skipped"
if [ "$failures" -gt 0 ]; then
    echo "$failures failures in $ran runs; the cases' folders are in $work" >&2
    exit 1
fi
chmod -R u+rwX "$work"
rm -rf "$work"
echo "file-system cases: all $ran runs passed"
