# Hostile peers on the network against real managers (the gtest cases of
# reliability_peers_test, which ctest runs too), repeated PEERS_ROUNDS times
# (default 3) to shake out timing.
set -u
root=$KESTRO_ROOT
build=$root/build
rounds=${PEERS_ROUNDS:-3}
cmake --build "$build" -j2 --target reliability_peers_test casmgr ksrecv >/dev/null || { echo "peers: build failed"; exit 1; }
"$build/tests/reliability_peers_test" --gtest_repeat="$rounds" --gtest_brief=1 --gtest_output=xml:"$build/peers.xml" \
    >"$build/peers.log" 2>&1
code=$?
tail -5 "$build/peers.log"
cases=$(grep -c '<testcase' "$build/peers.xml")
failures=$(grep -c '<failure' "$build/peers.xml")
skipped=$(grep -c 'result="skipped"' "$build/peers.xml")
# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram, two names too long for a record.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1 + 2) ))
echo "peers: $attacks hostile peers in $rounds rounds of $cases cases, $failures failures, $skipped skipped"
exit $code
