# The random-kill loop: CRASH_OPERATIONS (default 1200) submissions, moves and
# deletions of seeded receptions by client processes, with the manager killed
# at a random moment of every round and 15% of the clients killed mid-request;
# the store is checked after the last restart. CRASH_SEED picks the run.
set -u
root=$KESTRO_ROOT
build=$root/build
operations=${CRASH_OPERATIONS:-1200}
seed=${CRASH_SEED:-$(date +%s)}
cmake --build "$build" -j2 --target rel_faults rel_client casmgr >/dev/null || { echo "crash: build failed"; exit 1; }
echo "seed $seed"
out=$("$build/tests/rel_faults" crash "$operations" "$seed")
code=$?
echo "$out"
echo "crash: $(echo "$out" | tail -1)"
exit $code
