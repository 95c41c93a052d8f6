# The deterministic sweep: the manager runs under strace and is killed at the
# N-th call of one system call (N = 1, 2, ... until it outlives a submission,
# a move and two deletions), then restarted and its store checked; for every
# call through which the store writes, renames, removes, syncs or opens.
set -u
root=$KESTRO_ROOT
build=$root/build
cmake --build "$build" -j2 --target rel_faults rel_client casmgr >/dev/null || { echo "sweep: build failed"; exit 1; }
status=0
points=0
faults=0
for call in write pwrite64 fsync renameat unlinkat openat; do
    out=$("$build/tests/rel_faults" sweep "$call") || status=1
    echo "$out"
    line=$(echo "$out" | tail -1)
    points=$((points + $(echo "$line" | sed -n 's/.*: \([0-9]*\) kill points.*/\1/p')))
    faults=$((faults + $(echo "$line" | sed -n 's/.*faults \([0-9]*\)$/\1/p')))
done
echo "sweep: $points kill points, each restarted and checked; $faults faults"
exit $status
