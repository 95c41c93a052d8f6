#!/bin/sh
# Fax over IP. The same 10-page fine fax (1) between two managers over T.38
# on loopback in the fast mode, over the local exchange, and between two
# SpanDSP T.38 terminals wired together in one process, each as a speed-up
# over the real time of the call (its line time on the audio path, which is
# what it takes on a real line); then (3) pages lost between managers over
# T.38 when 2% and 5% of the datagrams are dropped (and 1% reordered); and
# (2) the processor time of each manager in one real-time T.38 call, and how
# many simultaneous real-time T.38 calls the machine holds (bench/t38-load).
set -e
. "$(dirname "$0")/common.sh"
build_targets casmgr kestro-bench-call kestro-bench-t38
make_workspace
call="$build/bin/kestro-bench-call"
t38="$build/bin/kestro-bench-t38"
pids=""
cleanup_boards() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    pids=""
    rm -rf "$work/board1" "$work/board2" "$work/run"/*
}

mkdir -p "$work/pages"
"$call" pages "$work/pages" 10

port1=$((20000 + $$ % 20000))
port2=$((port1 + 1))

# start_board N ROUTE EXTRA...: casmgr for board N as 555100N answering on
# ring 1; ROUTE "t38" sends every number to the other board over T.38.
start_board() {
    n=$1 route=$2
    shift 2
    step "starting board $n ($route)"
    mkdir -p "$work/board$n"
    if [ "$route" = t38 ]; then
        own=$port1 other=$port2
        [ "$n" = 2 ] && own=$port2 other=$port1
        echo "* t38 127.0.0.1:$other" >"$work/board$n/DIALPLAN"
        set -- -t "$own" "$@"
    fi
    "$build/bin/casmgr" -b "$n" -d "$work/board$n" -n "555100$n" "$@" 2>"$work/board$n.log" &
    pids="$pids $!"
    eval "pid$n=$!"
    tries=0
    until [ -S "$CASMGR_RUNDIR/cas-C$(printf %X $((10 + n))).sock" ]; do
        tries=$((tries + 1))
        [ $tries -gt 3000 ] && { echo "casmgr $n did not start" >&2; cat "$work/board$n.log" >&2; exit 1; }
        sleep 0.01
    done
    "$call" answer "$n" 1
}

# run_call PAGES: a fax of the first PAGES pages from board 1 to board 2;
# waits until board 1 has logged its end (calls before it counted).
calls_done=0
run_call() {
    step "a call of $1 pages from board 1 to board 2"
    "$call" submit "$work/pages" "$1" 5551002
    calls_done=$((calls_done + 1))
    tries=0
    until [ "$(grep -c ': complete\|failed with' "$work/board1.log")" -ge "$calls_done" ]; do
        tries=$((tries + 1))
        [ $tries -gt 30000 ] && { echo "the call did not end" >&2; cat "$work/board1.log" >&2; exit 1; }
        sleep 0.01
    done
}

# "line-seconds wall-seconds" of board 1's last call.
last_call_times() {
    sed -n 's/.*line time \([0-9.]*\) s, wall time \([0-9.]*\) s.*/\1 \2/p' "$work/board1.log" | tail -n 1
}

# (1) Speed.
step "the in-process pairs"
figures=$("$call" pair "$work/pages/pages.tif")
set -- $figures
real_time=$1 audio_pair_wall=$2
figures=$("$t38" pair "$work/pages/pages.tif")
set -- $figures
t38_pair_wall=$2

start_board 1 local
start_board 2 local
calls_done=0
run_call 10
grep -q ': complete' "$work/board1.log" || { cat "$work/board1.log" >&2; exit 1; }
figures=$(last_call_times)
set -- $figures
exchange_wall=$2
cleanup_boards

start_board 1 t38
start_board 2 t38
calls_done=0
run_call 10
grep -q ': complete' "$work/board1.log" || { cat "$work/board1.log" >&2; exit 1; }
figures=$(last_call_times)
set -- $figures
t38_wall=$2
cleanup_boards

# (3) Loss: five 10-page calls at each rate; pages lost are pages sent that
# board 2 did not receive.
loss_figures() {
    step "calls with $1% loss"
    CASMGR_T38_LOSS="$1,1"
    export CASMGR_T38_LOSS
    start_board 1 t38
    start_board 2 t38
    unset CASMGR_T38_LOSS
    calls_done=0
    for i in 1 2 3 4 5; do run_call 10; done
    sleep 0.2
    received=$(sed -n 's/.*fax of \([0-9]*\) page(s) received.*/\1/p' "$work/board2.log" | awk '{ s += $1 } END { print s + 0 }')
    failed=$(grep -c 'failed with' "$work/board1.log" || true)
    dropped=$(sed -n 's/.*rebuilt from redundancy: \([0-9]*\); datagrams dropped by CASMGR_T38_LOSS: \([0-9]*\)/\2/p' \
        "$work/board1.log" "$work/board2.log" | awk '{ s += $1 } END { print s + 0 }')
    cleanup_boards
    echo "$((50 - received)) $failed $dropped"
}
step "calls with 2% loss"
figures=$(loss_figures 2)
set -- $figures
lost2=$1 failed2=$2 dropped2=$3
step "calls with 5% loss"
figures=$(loss_figures 5)
set -- $figures
lost5=$1 failed5=$2 dropped5=$3

speed() { ratio "$real_time" "$1"; }
echo "10-page fine fax, $real_time s of real time on a line:"
echo "  two SpanDSP T.38 terminals in one process:  $t38_pair_wall s, $(speed "$t38_pair_wall")x real time"
echo "  (two SpanDSP audio endpoints in one process: $audio_pair_wall s, $(speed "$audio_pair_wall")x)"
echo "  two managers on the local exchange (audio): $exchange_wall s, $(speed "$exchange_wall")x real time"
echo "  two managers over T.38 on loopback:         $t38_wall s, $(speed "$t38_wall")x real time"
echo "T.38 between managers against the in-process terminals: $(ratio "$(speed "$t38_wall")" "$(speed "$t38_pair_wall")") of their speed"
echo "loss 2% (+1% reordered), five 10-page calls: $lost2 page(s) lost, $failed2 call(s) failed, $dropped2 datagrams dropped"
echo "loss 5% (+1% reordered), five 10-page calls: $lost5 page(s) lost, $failed5 call(s) failed, $dropped5 datagrams dropped"
echo "simultaneous real-time T.38 calls, one page each, between manager pairs on loopback:"
T38_LOAD_BUILT=1 sh "$root/bench/t38-load" | sed 's/^/  /'
echo "t38: $(speed "$t38_wall") (goal 1500)"
