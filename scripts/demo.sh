#!/usr/bin/env bash
# The demo: a CAS manager for board 1 in a temporary directory, and the board
# status through it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build

work=$(mktemp -d /tmp/kestro-demo-XXXXXX)
export CASMGR_RUNDIR="$work/run"
mkdir -p "$CASMGR_RUNDIR"
bin=$PWD/build/bin
cleanup() { kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT

"$bin/casmgr" -b 1 -d "$work/board1" -n 5551001 2>"$work/board1.log" &
for _ in $(seq 100); do [ -S "$CASMGR_RUNDIR/cas-CB.sock" ] && break; sleep 0.1; done

"$bin/ksstat" -b 1
echo "Demo files are in $work"
