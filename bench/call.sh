#!/bin/sh
# A 10-page fine fax between two managers over the local exchange, as a
# speed-up over the real line time of the same call, next to SpanDSP's two
# endpoints wired together in one process on the same pages (the floor of
# what the exchange can reach); then a real-time call against its nominal
# line time.
set -e
. "$(dirname "$0")/common.sh"
build_targets casmgr kestro-bench-call
make_workspace
bench="$build/bin/kestro-bench-call"
pids=""
cleanup_boards() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    pids=""
}

mkdir -p "$work/pages"
step "making 10 pages"
"$bench" pages "$work/pages" 10

# start_board N EXTRA...: casmgr for board N as 555100N, answering on ring 1.
start_board() {
    n=$1
    shift
    step "starting board $n"
    "$build/bin/casmgr" -b "$n" -d "$work/board$n" -n "555100$n" "$@" 2>"$work/board$n.log" &
    pids="$pids $!"
    tries=0
    until [ -S "$CASMGR_RUNDIR/cas-C$(printf %X $((10 + n))).sock" ]; do
        tries=$((tries + 1))
        [ $tries -gt 3000 ] && { echo "casmgr $n did not start" >&2; cat "$work/board$n.log" >&2; exit 1; }
        sleep 0.01
    done
    "$bench" answer "$n" 1
}

# call_figures PAGES: submits a fax of the first PAGES pages from board 1 to
# board 2 and prints "line-seconds wall-seconds bit-rate" from board 1's log.
call_figures() {
    step "a call of $1 pages from board 1 to board 2"
    : >"$work/board1.log.mark"
    "$bench" submit "$work/pages" "$1" 5551002
    tries=0
    until grep -q ': complete\|failed with' "$work/board1.log"; do
        tries=$((tries + 1))
        [ $tries -gt 30000 ] && { echo "the call did not end" >&2; cat "$work/board1.log" >&2; exit 1; }
        sleep 0.01
    done
    grep -q ': complete' "$work/board1.log" || { cat "$work/board1.log" >&2; exit 1; }
    sed -n 's/.*page(s) at \([0-9]*\) bit\/s.*line time \([0-9.]*\) s, wall time \([0-9.]*\) s.*/\2 \3 \1/p' \
        "$work/board1.log" | tail -n 1
}

step "the in-process SpanDSP pair"
figures=$("$bench" pair "$work/pages/pages.tif")
set -- $figures
pair_line=$1 pair_wall=$2 pair_rate=$3
pair_speed=$(ratio "$pair_line" "$pair_wall")

start_board 1
start_board 2
step "a call of 10 pages from board 1 to board 2"
figures=$(call_figures 10)
set -- $figures
call_line=$1 call_wall=$2 call_rate=$3
call_speed=$(ratio "$call_line" "$call_wall")
cleanup_boards
rm -rf "$work/board1" "$work/board2" "$work/run"/*

start_board 1 -r
start_board 2
step "a call of 1 pages from board 1 to board 2"
figures=$(call_figures 1)
set -- $figures
real_line=$1 real_wall=$2
deviation=$(awk -v l="$real_line" -v w="$real_wall" 'BEGIN { d = (w - l) / l * 100; if (d < 0) d = -d; printf "%.2f", d }')
cleanup_boards

echo "10-page fine fax, SpanDSP pair in one process: line time $pair_line s in $pair_wall s, ${pair_speed}x real time at $pair_rate bit/s"
echo "10-page fine fax, two managers on the exchange: line time $call_line s in $call_wall s, ${call_speed}x real time at $call_rate bit/s"
echo "exchange speed over the in-process pair's: $(ratio "$call_speed" "$pair_speed") (goal: at least 0.5)"
echo "1-page call in real-time mode: line time $real_line s, took $real_wall s ($deviation % off; goal within 2 %)"
echo "call: $call_speed (goal 500)"
