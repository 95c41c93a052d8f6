#!/bin/sh
# KSNEXT -a and KSRECV (list mode) over 10,000 events each, next to the bare
# walk of the same queues through the manager (find first/next, open and
# read every control file) in the same run. The tools should add little.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
events=10000

if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" >/dev/null
else
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2 --target casmgr ksnext ksrecv kestro-queue-bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-bench-XXXXXX")
CASMGR_RUNDIR="$work/run"
export CASMGR_RUNDIR
manager_pid=""
cleanup() {
    if [ -n "$manager_pid" ]; then
        kill "$manager_pid" 2>/dev/null || true
        wait "$manager_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

now_ns() { date +%s%N; }
elapsed_ms() { echo $(( ($(now_ns) - $1) / 1000000 )); }

helper="$build/tests/kestro-queue-bench"
"$helper" seed "$work/CAS" $events
"$build/bin/casmgr" -b 1 -d "$work/CAS" 2>"$work/casmgr.log" &
manager_pid=$!
tries=0
until [ -S "$CASMGR_RUNDIR/cas-CB.sock" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 3000 ] || ! kill -0 "$manager_pid" 2>/dev/null; then
        echo "casmgr did not start:" >&2
        cat "$work/casmgr.log" >&2
        exit 1
    fi
    sleep 0.01
done

# Runs a command, keeps its output in $work/NAME.out and lowers NAME's best
# time; the rounds interleave the four commands so that a busy machine
# weighs on the tools and the walks alike.
timed() {
    name=$1
    shift
    start=$(now_ns)
    "$@" >"$work/$name.out" || true
    ms=$(elapsed_ms "$start")
    eval "best=\${best_$name:-}"
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then
        eval "best_$name=$ms"
    fi
}
"$helper" walk 0 >/dev/null
"$helper" walk 1 >/dev/null
for round in 1 2 3 4 5; do
    timed walk_pending "$helper" walk 0
    timed ksnext "$build/bin/ksnext" -a -q
    timed walk_received "$helper" walk 1
    timed ksrecv "$build/bin/ksrecv" -q
done
walk_pending_ms=$best_walk_pending
walk_received_ms=$best_walk_received
ksnext_ms=$best_ksnext
ksrecv_ms=$best_ksrecv
walked_pending=$(cat "$work/walk_pending.out")
walked_received=$(cat "$work/walk_received.out")

if [ "$walked_pending" != $events ] || [ "$walked_received" != $events ]; then
    echo "queue-tools: walked $walked_pending pending and $walked_received received of $events" >&2
    exit 1
fi
listed=$(grep -c ' Send ' "$work/ksnext.out" || true)
fax_lines=$(grep -c '<<fax file>>' "$work/ksrecv.out" || true)
if [ "$listed" != $events ] || [ "$fax_lines" != $events ]; then
    echo "queue-tools: KSNEXT listed $listed and KSRECV $fax_lines of $events" >&2
    exit 1
fi

echo "best of 5 runs each"
echo "bare walk of $events pending events:  $walk_pending_ms ms"
echo "KSNEXT -a over the same events:       $ksnext_ms ms"
echo "bare walk of $events received events: $walk_received_ms ms"
echo "KSRECV (list) over the same events:   $ksrecv_ms ms"
awk -v tools=$((ksnext_ms + ksrecv_ms)) -v bare=$((walk_pending_ms + walk_received_ms)) \
    'BEGIN { if (bare <= 0) bare = 1; printf "queue-tools: %.2f (goal 1.5)\n", tools / bare }'
