# Hostile clients and planted files against a real casmgr (the gtest cases of
# reliability_hostile_test, which ctest runs too), repeated HOSTILE_ROUNDS
# times (default 5) to shake out timing, and the fuzz corpus of the request
# decoder replayed through a live manager's socket.
set -u
source "$KESTRO_ROOT/tests/reliability/gtest_rounds.sh"
rounds=${HOSTILE_ROUNDS:-5}
run_gtest_rounds hostile "$rounds" reliability_hostile_test rel_client casmgr
# Bad inputs per round: 3 other-user clients, 4 planted names in 3 queues and a
# swapped data file, 6 bad destinations, 16 lying control files, 3 stalled
# or flooding clients, 1000 connections; from neighbours: 600 connections of
# one user, 200 passing unannounced descriptors and a request never finished,
# 3 squatted run directories, 2 group files that are not the member's, 2
# recorded paths of another user's file, 5 planted configuration files and
# a CAS directory too long for its records.
inputs=$(( rounds * (3 + 13 + 6 + 16 + 3 + 1000 + 801 + 3 + 2 + 2 + 5 + 1) ))
echo "hostile: $inputs hostile inputs in $rounds rounds of $cases cases, $failures failures"
exit $code
