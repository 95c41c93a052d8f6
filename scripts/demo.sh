#!/usr/bin/env bash
# The demo: two boards on the local exchange, a three-page fax with a cover
# text from board 1 to board 2, the received fax saved as a DCX file and
# printed as LaserJet PCL into a file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build

work=$(mktemp -d /tmp/kestro-demo-XXXXXX)
export CASMGR_RUNDIR="$work/run"
mkdir -p "$CASMGR_RUNDIR" "$work/saved"
bin=$PWD/build/bin
cleanup() { kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT

# Board 1 is 555-1001 and board 2 is 555-1002 on the exchange.
"$bin/casmgr" -b 1 -d "$work/board1" -n 5551001 2>"$work/board1.log" &
"$bin/casmgr" -b 2 -d "$work/board2" -n 5551002 2>"$work/board2.log" &
for socket in cas-CB.sock cas-CC.sock; do
    for _ in $(seq 100); do [ -S "$CASMGR_RUNDIR/$socket" ] && break; sleep 0.1; done
done

echo "== board 2 answers on the first ring"
"$bin/ksans" 1 -b 2 -q || true

# A letter of three pages (form feeds start a page) and a cover text.
{
    for page in 1 2 3; do
        [ "$page" -gt 1 ] && printf '\f'
        printf 'Quarterly report, page %d of 3\n\n' "$page"
        for line in $(seq 1 30); do
            printf 'Line %2d: the figures for the northern region, as agreed.\n' "$line"
        done
    done
} >"$work/REPORT.TXT"
printf 'Here is the quarterly report.\nPlease call me back.\n' >"$work/COVER.TXT"

echo "== kssend: the letter from board 1 to 555-1002"
"$bin/kssend" "$work/REPORT.TXT" 555-1002 -a "Jones" -f "Smith" -c "$work/COVER.TXT" -b 1

echo "== ksnext on board 1 while it is queued"
"$bin/ksnext" -a -b 1 -q || true

# Wait until board 1 has sent it and board 2 has filed it.
for _ in $(seq 600); do
    pending=0; "$bin/ksnext" -a -b 1 -q >/dev/null 2>&1 || pending=$?
    received=0; "$bin/ksrecv" -b 2 -q >/dev/null 2>&1 || received=$?
    [ "$pending" -eq 0 ] && [ "$received" -gt 0 ] && break
    sleep 0.1
done

echo "== ksnext on both boards after the call"
"$bin/ksnext" -a -b 1 -q || true
"$bin/ksnext" -a -b 2 -q || true
echo "== ksrecv on both boards"
"$bin/ksrecv" -v -b 1 -q || true
"$bin/ksrecv" -v -b 2 -q || true

echo "== ksrecv -m: the received fax saved as a DCX file"
"$bin/ksrecv" -m -d "$work/saved" -b 2 -q || true
for file in "$work"/saved/*.dcx; do
    [ -e "$file" ] || continue
    echo "$file: $(identify "$file" 2>/dev/null | wc -l) page(s), the cover page and the letter"
    echo "== ksprint: the received fax as LaserJet PCL in $work/fax.pcl"
    "$bin/ksprint" "$file" -o "$work/fax.pcl" -q >"$work/ksprint.out" 2>&1 || true
    grep -a 'Printing\|Total' "$work/ksprint.out" | sed 's/.*Total/Total/' || true
    ls -l "$work/fax.pcl"
done

echo "== what the boards logged"
cat "$work/board1.log" "$work/board2.log"
echo "Demo files are in $work"
