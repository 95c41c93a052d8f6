# Hostile peers on the network against real managers (the gtest cases of
# reliability_peers_test, which ctest runs too), repeated PEERS_ROUNDS times
# (default 3) to shake out timing.
set -u
source "$KESTRO_ROOT/tests/reliability/gtest_rounds.sh"
rounds=${PEERS_ROUNDS:-3}
run_gtest_rounds peers "$rounds" reliability_peers_test casmgr ksrecv
# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram, two names too long for a record.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1 + 2) ))
echo "peers: $attacks hostile peers in $rounds rounds of $cases cases, $failures failures, $skipped skipped"
exit $code
