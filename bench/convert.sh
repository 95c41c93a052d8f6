#!/bin/sh
# bench/convert.sh: cnvdcx converting a 50-page PDF (typed text and a few
# boxes per page, made by Ghostscript from generated PostScript) into a
# fine-resolution DCX, next to Ghostscript alone writing the same pages at
# the same resolution and page fit with its tiffg4 device. Best of three
# runs each; prints milliseconds and pages per second of both; the last line
# is "convert: <cnvdcx time over Ghostscript's> (goal 1.3)".
set -e
. "$(dirname "$0")/common.sh"
pages=50
runs=3

build_targets cnvdcx
cnvdcx="$build/bin/cnvdcx"

work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-bench-convert-XXXXXX")
cd "$work"

# Letter pages of 60 lines of Courier text with a ruled box at the top.
awk -v pages="$pages" 'BEGIN {
    print "%!PS"
    print "<< /PageSize [612 792] >> setpagedevice"
    print "/Courier findfont 10 scalefont setfont"
    for (p = 1; p <= pages; p++) {
        print "2 setlinewidth 54 700 504 50 rectstroke"
        printf "72 720 moveto (Invoice %d of %d) show\n", p, pages
        for (i = 1; i <= 60; i++)
            printf "54 %d moveto (%03d  Part KX-%04d  qty %3d  at $%4d.%02d  net 30 days  ref %08x) show\n",
                   680 - i * 10, i, p * 61 + i, (p * i) % 300, (p * 7 + i) % 5000, i % 100, p * 977 * i
        print "showpage"
    }
}' > document.ps
step "making the PDF with Ghostscript"
ps2pdf document.ps document.pdf


# best_ms COMMAND...: the fastest of $runs runs, in milliseconds.
best_ms() {
    best=""
    run=0
    while [ $run -lt $runs ]; do
        start=$(now_ns)
        "$@" >/dev/null
        elapsed=$(( ($(now_ns) - start) / 1000000 ))
        if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then
            best=$elapsed
        fi
        run=$((run + 1))
    done
    echo "$best"
}

step "converting with cnvdcx"
ours=$(best_ms "$cnvdcx" document.pdf document.dcx)
step "converting with Ghostscript"
peer=$(best_ms gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffg4 -r204x196 -g1728x2156 -dFIXEDMEDIA -dFitPage \
    -sOutputFile=document.tif -f document.pdf)

per_second() {
    awk -v n="$1" -v ms="$2" 'BEGIN { if (ms <= 0) ms = 1; printf "%.1f", n * 1000 / ms }'
}
echo "$pages-page PDF to DCX with cnvdcx:             $ours ms ($(per_second $pages "$ours") pages per second, $(wc -c < document.dcx) bytes)"
echo "$pages-page PDF to G4 TIFF with Ghostscript:    $peer ms ($(per_second $pages "$peer") pages per second, $(wc -c < document.tif) bytes)"
echo "convert: $(awk -v a="$ours" -v b="$peer" 'BEGIN { if (b <= 0) b = 1; printf "%.2f", a / b }') (goal 1.3)"
