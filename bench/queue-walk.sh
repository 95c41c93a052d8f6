#!/bin/sh
# Walking 10,000 pending events through the manager (find first/next, open
# and read each control file, as KSNEXT -a does) next to reading the same
# task files straight from disk with cat.
set -e
. "$(dirname "$0")/common.sh"
events=10000
build_targets casmgr kestro-bench-queue
make_workspace
bench="$build/bin/kestro-bench-queue"

"$bench" seed "$work/CAS" $events
start_manager "$work/CAS"
# Both sides read from a warm cache.
cat "$work/CAS/QUEUE/"* >/dev/null
"$bench" walk >/dev/null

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
echo "walk of $events pending events through casmgr: $walk_ms ms"
echo "cat of the same $events task files:             $cat_ms ms"
echo "queue-walk: $(ratio "$walk_ms" "$cat_ms") (goal 3)"
