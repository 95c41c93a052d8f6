#!/bin/sh
# Submissions through cas_submit_task, each queued file fsync'd by the
# manager, next to the same number of fsync'd 1 KB file creations.
set -e
. "$(dirname "$0")/common.sh"
count=300
build_targets casmgr kestro-bench-queue
make_workspace
bench="$build/bin/kestro-bench-queue"

start_manager "$work/CAS"
mkdir -p "$work/client" "$work/peer"

step "submitting $count events"
start=$(now_ns)
"$bench" submit "$work/client" $count
submit_ms=$(milliseconds "$start" "$(now_ns)")
step "creating $count files"
start=$(now_ns)
"$bench" create "$work/peer" $count
create_ms=$(milliseconds "$start" "$(now_ns)")

echo "$count submissions through casmgr:     $submit_ms ms ($(ratio $((count * 1000)) "$submit_ms") per second)"
echo "$count fsync'd 1 KB file creations:    $create_ms ms ($(ratio $((count * 1000)) "$create_ms") per second)"
echo "submit: $(ratio "$submit_ms" "$create_ms") (goal 2)"
