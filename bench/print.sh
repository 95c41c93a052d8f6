#!/bin/sh
# bench/print.sh: KSPRINT printing a 100-page fine-resolution DCX fax
# (1728x2200 pages) to a file, scaled and unscaled, next to two peers on the
# same pages in the same run: netpbm's pcxtoppm | ppmtopgm | pgmtopbm |
# pbmtolj per page, and ImageMagick's PCL writer per PBM page.
# Prints pages per second and peak memory of each; the last line is
# "print: <ksprint pages/s over the faster peer's> (goal 10)".
set -e
. "$(dirname "$0")/common.sh"
pages=100

build_targets ksprint
ksprint="$build/bin/ksprint"

make_workspace
cd "$work"

make_text_pages "$pages"
make_dcx fax.dcx "$pages"
make_dcx fax10.dcx 10
i=0
while [ $i -lt $pages ]; do
    ln -s "page$((i % 5 + 1)).pbm" "split$(printf %03d $i).pbm"
    i=$((i + 1))
done

# measure LABEL COMMAND...: wall time and peak resident memory of one run.
measure() {
    label=$1
    shift
    step "$label"
    start=$(now_ns)
    if ! /usr/bin/time -f "%M" -o peak.txt "$@" >/dev/null 2>&1; then
        echo "bench/print: $label failed" >&2
        exit 1
    fi
    end=$(now_ns)
    ns=$((end - start))
    peak_kib=$(tail -n 1 peak.txt)
    rate=$(awk -v p="$pages" -v ns="$ns" 'BEGIN { printf "%.1f", p / (ns / 1e9) }')
    printf "  %-34s %8s pages/s   peak %7.1f MiB\n" "$label" "$rate" "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')"
    last_rate=$rate
    last_peak=$peak_kib
}

echo "print: $pages fine-resolution pages (1728x2200) to a file"
measure "ksprint (scaled to 300 dpi)" "$ksprint" fax.dcx -q -o out.pcl
ours=$last_rate
measure "ksprint -n (unscaled)" "$ksprint" fax.dcx -q -n -o out-n.pcl
peak_100=$last_peak
/usr/bin/time -f "%M" -o peak.txt "$ksprint" fax10.dcx -q -o out10.pcl >/dev/null 2>&1
peak_10=$(tail -n 1 peak.txt)
printf "  %-34s peak %.1f MiB for 10 pages, %.1f MiB for %d\n" "ksprint memory" \
    "$(awk -v k="$peak_10" 'BEGIN { print k / 1024 }')" "$(awk -v k="$peak_100" 'BEGIN { print k / 1024 }')" "$pages"

measure "netpbm pcxtoppm..pbmtolj per page" sh -c '
    for page in split*.pcx; do
        pcxtoppm "$page" | ppmtopgm | pgmtopbm -threshold | pbmtolj -resolution 300
    done > netpbm.pcl'
netpbm=$last_rate
# One convert per page: a single convert of all 100 pages runs out of the
# pixel cache that ImageMagick's resource policy allows here.
measure "ImageMagick convert per PBM page" sh -c '
    for page in split*.pbm; do
        convert "$page" pcl:-
    done > imagemagick.pcl'
imagemagick=$last_rate

faster=$(awk -v a="$netpbm" -v b="$imagemagick" 'BEGIN { print (a > b) ? a : b }')
echo "print: $(awk -v a="$ours" -v b="$faster" 'BEGIN { if (b <= 0) b = 1; printf "%.2f", a / b }') (goal 10)"
