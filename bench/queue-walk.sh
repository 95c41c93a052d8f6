#!/bin/sh
# Walking 10,000 pending events through the manager (find first/next, open
# and read each control file, as KSNEXT -a does) next to reading the same
# task files straight from disk with cat. In the same run, KSNEXT -a over
# those events and KSRECV listing 10,000 received faxes, next to the bare
# walks of the same queues: the tools should add little to the walk.
set -e
. "$(dirname "$0")/common.sh"
events=10000
build_targets casmgr ksnext ksrecv kestro-bench-queue
make_workspace
bench="$build/bin/kestro-bench-queue"

step "seeding $events pending events"
"$bench" seed "$work/CAS" $events
step "seeding $events received faxes"
"$bench" seed-received "$work/CAS" $events
# The seeded events are dated in the past: on hold, the manager keeps them
# queued instead of starting to run them while they are walked.
start_manager "$work/CAS" -H
# Both sides read from a warm cache.
step "warming the cache"
cat "$work/CAS/QUEUE/"* >/dev/null
"$bench" walk >/dev/null
step "walking the pending queue"

start=$(now_ns)
walked=$("$bench" walk)
walk_ms=$(milliseconds "$start" "$(now_ns)")
start=$(now_ns)
cat "$work/CAS/QUEUE/"* >/dev/null
cat_ms=$(milliseconds "$start" "$(now_ns)")

if [ "$walked" != "$events" ]; then
    echo "queue-walk: walked $walked of $events events" >&2
    exit 1
fi
step "timing KSNEXT and KSRECV against bare walks"
# The tools against bare walks: best of three rounds, each round running the
# four in turn so that a busy machine weighs on both sides alike.
best_of() {
    eval "best=\${best_$1:-}"
    if [ -z "$best" ] || [ "$2" -lt "$best" ]; then
        eval "best_$1=$2"
    fi
}
timed() {
    name=$1
    shift
    start=$(now_ns)
    "$@" >"$work/$name.out" || true
    best_of "$name" "$(milliseconds "$start" "$(now_ns)")"
}
"$bench" walk 1 >/dev/null
for round in 1 2 3; do
    timed walk_pending "$bench" walk 0
    timed ksnext "$build/bin/ksnext" -a -q
    timed walk_received "$bench" walk 1
    timed ksrecv "$build/bin/ksrecv" -q
done
listed=$(grep -c ' Send ' "$work/ksnext.out" || true)
faxes=$(grep -c '<<fax file>>' "$work/ksrecv.out" || true)
if [ "$(cat "$work/walk_received.out")" != "$events" ] || [ "$listed" != "$events" ] || [ "$faxes" != "$events" ]; then
    echo "queue-walk: KSNEXT listed $listed and KSRECV $faxes of $events events" >&2
    exit 1
fi

echo "walk of $events pending events through casmgr: $walk_ms ms"
echo "cat of the same $events task files:             $cat_ms ms"
echo "best of 3, bare walk of the pending queue:     $best_walk_pending ms"
echo "best of 3, KSNEXT -a over it:                  $best_ksnext ms"
echo "best of 3, bare walk of $events received faxes: $best_walk_received ms"
echo "best of 3, KSRECV listing them:                $best_ksrecv ms"
echo "queue tools / bare walks: $(ratio $((best_ksnext + best_ksrecv)) $((best_walk_pending + best_walk_received))) (goal 1.5)"
echo "queue-walk: $(ratio "$walk_ms" "$cat_ms") (goal 3)"
