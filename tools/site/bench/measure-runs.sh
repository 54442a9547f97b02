# Sourced by the site benchmarks. measure FRESH COMMAND...: runs COMMAND $runs times (on a fresh
# copy of $site in $work/copy when FRESH is 1; copying is not timed) and sets $seconds (best)
# and $peak (KB, of the best run).
measure() {
    fresh=$1
    shift
    seconds=""
    peak=0
    i=0
    while [ "$i" -lt "$runs" ]; do
        if [ "$fresh" = 1 ]; then
            rm -rf "$work/copy"
            cp -a "$site" "$work/copy"
            sync
        fi
        start=$(date +%s.%N)
        /usr/bin/time -f %M -o "$work/memory" "$@" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        took=$(awk "BEGIN { print $end - $start }")
        if [ -z "$seconds" ] || awk "BEGIN { exit !($took < $seconds) }"; then
            seconds=$took
            peak=$(tail -1 "$work/memory")
        fi
        i=$((i + 1))
    done
}
