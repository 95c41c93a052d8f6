# Lost writes: LOST_POINTS (default 1000) power failures, each after a random
# run of 1 to 40 store operations over a file layer that keeps only what was
# made durable; after each, the store is reopened and every acknowledged
# event and received file must be there.
set -u
root=$KESTRO_ROOT
build=$root/build
points=${LOST_POINTS:-1000}
seed=${LOST_SEED:-$(date +%s)}
cmake --build "$build" -j2 --target rel_lostwrites >/dev/null || { echo "lostwrites: build failed"; exit 1; }
echo "seed $seed"
out=$("$build/tests/rel_lostwrites" "$points" "$seed")
code=$?
echo "$out"
echo "lostwrites: $(echo "$out" | tail -1)"
exit $code
