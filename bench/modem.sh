#!/bin/sh
# Fax through a modem. The same 3-page fine fax over one pair of iaxmodem
# software modems, in one run: our modem line to itself (kestro-modem-fax at
# both ends) next to efax to efax, MODEM_ROUNDS times each (default 3).
# Figures: the ratio of the median call times (ours / efax's, each from the
# dial command to the last answer of the call, from the sender's own timed
# log; goal at most 1.0) and our processor time per minute of call (both
# ends together; goal under 1 % of a core).
set -e
. "$(dirname "$0")/common.sh"
. "$root/tests/interop/iaxmodem_pair.sh"
for program in iaxmodem efax efix convert identify; do
    command -v "$program" >/dev/null || { echo "modem: $program is not installed" >&2; exit 1; }
done
build_targets kestro-modem-fax
tool="$build/tests/kestro-modem-fax"
make_workspace
cleanup_boards() {
    stop_iaxmodem_pair
}
step "starting the iaxmodem pair"
start_iaxmodem_pair "$work"
export KESTRO_LOCK_DIRECTORY="$work"
step "drawing the pages"
make_fax_pages "$work" 3
rounds=${MODEM_ROUNDS:-3}

# efax's log gives each modem answer to the millisecond ("efax: MM:SS .mmm
# [...]"): the call runs from the answer just before the dial command to
# the answer to its disconnect frame.
efax_call_seconds() {
    awk '
        / command / && /"D[0-9TP]/ { dialled = 1; start = last }
        /\.[0-9][0-9][0-9] \[/ {
            split($2, ms, ":"); split($3, frac, ".")
            last = ms[1] * 60 + ms[2] + ("0." substr($3, 2)) + 0
            if (last < start) last += 3600
        }
        /sent DCN/ { after_dcn = 1 }
        after_dcn && /response "OK"/ && !ended { finish = last; ended = 1 }
        END { if (dialled && ended) printf "%.1f", finish - start; else print "" }
    ' "$1"
}

# median FILE: the middle one of the numbers in FILE.
median() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

: >"$work/theirs" ; : >"$work/ours" ; : >"$work/cpu"
for round in $(seq 1 "$rounds"); do
    step "efax to efax, round $round"
    # iaxmodem takes no call for a few seconds after the last one ended.
    [ "$round" = 1 ] || sleep 5
    rm -f "$work"/efax-in.*
    timeout 300 efax -d "$work/tty1" -o1 -iS0=1 -w -x "$work/LCK..efax-r" -r "$work/efax-in" >"$work/efax-r.log" 2>&1 &
    efax_pid=$!
    sleep 3
    timeout 300 efax -d "$work/tty0" -o1 -x "$work/LCK..efax-t" -v ewinchmr -h " " -t 5552001 \
        "$work/efax.1" "$work/efax.2" "$work/efax.3" >"$work/efax-t.log" 2>&1
    wait "$efax_pid"
    seconds=$(efax_call_seconds "$work/efax-t.log")
    [ -n "$seconds" ]
    [ -f "$work/efax-in.003" ]
    echo "$seconds" >>"$work/theirs"

    step "ours to ours, round $round"
    "$tool" receive "$work/tty1" "$work/ours-in.tif" >"$work/ours-r.log" 2>&1 &
    receiver=$!
    # iaxmodem takes no call for a few seconds after the ATZ of opening.
    sleep 5
    "$tool" send "$work/tty0" 5552001 "$work/pages.tif" >"$work/ours-t.log" 2>&1
    wait "$receiver"
    grep -q "3 pages" "$work/ours-r.log"
    seconds=$(sed -n 's/.*, \([0-9.]*\) s, cpu.*/\1/p' "$work/ours-t.log")
    echo "$seconds" >>"$work/ours"
    cpu_send=$(sed -n 's/.* cpu \([0-9.]*\) s.*/\1/p' "$work/ours-t.log")
    cpu_receive=$(sed -n 's/.* cpu \([0-9.]*\) s.*/\1/p' "$work/ours-r.log")
    echo "$cpu_send $cpu_receive $seconds" >>"$work/cpu"
    cat "$work/ours-t.log" "$work/ours-r.log" | sed -n 's/.* max \([0-9.]*\) ms.*/\1/p' >>"$work/turnaround"
    echo "round $round: efax to efax $(tail -n 1 "$work/theirs") s, ours to ours $seconds s"
done

theirs=$(median "$work/theirs")
ours=$(median "$work/ours")
worst=$(sort -n "$work/turnaround" | tail -n 1)
percent=$(awk '{ c += $1 + $2; t += $3 } END { printf "%.3f", c / t * 100 }' "$work/cpu")
per_minute=$(awk '{ c += $1 + $2; t += $3 } END { printf "%.2f", c / t * 60 }' "$work/cpu")
echo "efax to efax: 3 fine pages, median call ${theirs} s over $rounds calls"
echo "ours to ours: 3 fine pages, median call ${ours} s over $rounds calls; processor time (both ends) ${per_minute} s per minute of call, ${percent} % of a core (goal under 1 %); worst turnaround ${worst} ms"
echo "modem: $(ratio "$ours" "$theirs") (goal 1.0)"
