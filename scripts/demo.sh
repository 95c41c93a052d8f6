#!/usr/bin/env bash
# The demo: two boards on the local exchange; a two-page fax with a cover
# text goes from board 1 to board 2, arrives as a DCX file, is listed, moved
# out of the receive queue and printed to a PCL file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
echo "Building (log in build/demo-build.log) ..."
mkdir -p build
bash scripts/build.sh build > build/demo-build.log 2>&1 || { tail -n 40 build/demo-build.log; exit 1; }

bin=$PWD/build/bin
work=$(mktemp -d /tmp/kestro-demo-XXXXXX)
export CASMGR_RUNDIR="$work/run"
mkdir -p "$CASMGR_RUNDIR" "$work/received"
managers=()
cleanup() {
  for pid in "${managers[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

step() { printf '\n\033[1m== %s\033[0m\n' "$*"; }

step "Two CAS managers: board 1 is 555-1001, board 2 is 555-1002"
"$bin/casmgr" -b 1 -d "$work/board1" -n 5551001 2>"$work/board1.log" & managers+=($!)
"$bin/casmgr" -b 2 -d "$work/board2" -n 5551002 2>"$work/board2.log" & managers+=($!)
for socket in cas-CB.sock cas-CC.sock; do
  for _ in $(seq 100); do [ -S "$CASMGR_RUNDIR/$socket" ] && break; sleep 0.1; done
done
"$bin/ksans" 1 -b 2 -q || true   # its exit code is the ring count

step "A two-page document and a cover text"
cd "$work"
{
  echo "QUARTERLY REPORT"
  echo
  for i in $(seq 1 20); do echo "Line $i of the first page: sales were up in region $i."; done
  printf '\f'
  echo "SECOND PAGE"
  echo
  for i in $(seq 1 20); do echo "Line $i of the second page: costs were down in region $i."; done
} > report.txt
printf 'Here is the report we spoke about.\nPlease call me when it has arrived.\n' > cover.txt

step "kssend report.txt 5551002 -a \"Board Two\" -f \"Board One\" -c cover.txt -v"
"$bin/kssend" report.txt 5551002 -a "Board Two" -f "Board One" -c cover.txt -v -q

step "ksnext -a (board 1, before the call)"
"$bin/ksnext" -a -q || true

step "Waiting for the fax to arrive on board 2"
arrived=0
for _ in $(seq 600); do
  if "$bin/ksrecv" -b 2 -q >/dev/null 2>&1; then :; else arrived=$?; fi
  [ "$arrived" -gt 0 ] && break
  sleep 0.1
done
[ "$arrived" -gt 0 ] || { echo "no fax arrived; see $work/board1.log and $work/board2.log"; exit 1; }

step "ksnext (board 1, after the call)"
"$bin/ksnext" -q || true
step "ksrecv -b 2 (the receive queue of board 2)"
"$bin/ksrecv" -b 2 -q || true

step "ksrecv -m -x -d received -b 2 (move the fax out of the queue)"
"$bin/ksrecv" -m -x -d "$work/received" -b 2 -q

step "ksprint received/*.dcx -o fax.pcl"
"$bin/ksprint" "$work"/received/*.dcx -o "$work/fax.pcl" -q

step "Result"
ls -l "$work/received" "$work/fax.pcl"
echo
echo "The call, as the managers logged it:"
grep -h -i -E "call|page|finished|received" "$work/board1.log" "$work/board2.log" | head -n 20
echo
echo "Demo files are in $work"
