#!/bin/sh
# SIP calls: how many simultaneous real-time fax calls this machine holds,
# stepped up until a call fails or slows. Each call is a pair of call
# media (the media side of two boards' SIP calls) on loopback, one page
# each: (1) on G.711 audio over RTP, SpanDSP's modems at both ends; (2) on
# G.711 until the caller hears the answer tone, then on T.38 over UDPTL.
# A step holds when every page arrives and its slowest call takes at most
# a quarter longer than one call alone. The figure is the smaller of the
# two counts held.
set -e
. "$(dirname "$0")/common.sh"
build_targets kestro-bench-call kestro-bench-sip
make_workspace
sip="$build/bin/kestro-bench-sip"
mkdir -p "$work/pages"
"$build/bin/kestro-bench-call" pages "$work/pages" 1
page="$work/pages/pages.tif"
steps=${SIP_BENCH_STEPS:-"10 25 50 100 150 200 300"}

# held MODE: the most simultaneous calls of MODE that held, stepping up.
held() {
    mode=$1
    step "one $mode call alone"
    set -- $("$sip" calls 1 "$mode" "$page")
    alone=$4
    echo "  one $mode call alone: $alone s" >&2
    best=0
    for n in $steps; do
        step "$n simultaneous $mode calls"
        set -- $("$sip" calls "$n" "$mode" "$page" 2>>"$work/sip.log")
        echo "  $n $mode calls: $2 delivered, $3 failed, slowest $4 s, median $5 s, $6 blocks concealed" >&2
        [ "$3" -eq 0 ] || break
        [ "$(awk -v s="$4" -v a="$alone" 'BEGIN { print (s <= a * 1.25) ? 1 : 0 }')" = 1 ] || break
        best=$n
    done
    echo "$best"
}

echo "simultaneous real-time calls of one page between call media pairs on loopback:"
audio=$(held audio)
t38=$(held t38)
echo "G.711 audio calls held: $audio"
echo "G.711 switching to T.38 calls held: $t38"
figure=$audio
[ "$t38" -lt "$figure" ] && figure=$t38
echo "sip: $figure (goal 100)"
