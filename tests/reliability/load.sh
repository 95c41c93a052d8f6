# Load: two boards on the local exchange; for LOAD_SECONDS (default 60) three
# senders queue faxes to board 2 (one in eight due at once, so calls run),
# one client deletes pending events, two list every queue of both boards and
# two move or delete what board 2 receives. Then the due calls finish and
# both stores are checked: no acknowledged event lost or doubled, no listing
# with an event twice, every moved fax a whole DCX file, managers running.
set -u
root=$KESTRO_ROOT
build=$root/build
seconds=${LOAD_SECONDS:-60}
cmake --build "$build" -j2 --target rel_faults rel_client casmgr >/dev/null || { echo "load: build failed"; exit 1; }
out=$("$build/tests/rel_faults" load "$seconds")
code=$?
echo "$out"
echo "load: $(echo "$out" | tail -1)"
exit $code
