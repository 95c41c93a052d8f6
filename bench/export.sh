#!/bin/sh
# bench/export.sh: a 100-page fine-resolution DCX fax (1728x2200 pages of
# typed text) to PDF with dcxexport, next to what a site scripts today, in
# the same run: ImageMagick's convert of the DCX to PDF, and where
# ImageMagick's security policy refuses to write PDF (Debian's does), netpbm
# per page (pcxtoppm | ppmtopgm | pgmtopbm | pnmtotiff -g4) joined by
# libtiff's tiffcp and turned into PDF by tiff2pdf.
# Prints the time and file size of each; the last line is
# "export: <the faster peer's time over ours> (goal 10)", after a line with
# our size over the smaller peer's (goal at most 1).
set -e
. "$(dirname "$0")/common.sh"
pages=100

build_targets dcxexport
dcxexport="$build/bin/dcxexport"
make_workspace
cd "$work"

make_text_pages "$pages"
make_dcx fax.dcx "$pages"

# measure LABEL OUTPUT COMMAND...: wall time in ms and the output's size.
measure() {
    label=$1
    output=$2
    shift 2
    start=$(now_ns)
    if ! "$@" >/dev/null 2>"$work/error.txt"; then
        return 1
    fi
    end=$(now_ns)
    last_ms=$(milliseconds "$start" "$end")
    last_size=$(stat -c %s "$output")
    printf "  %-44s %7d ms  %9d bytes\n" "$label" "$last_ms" "$last_size"
}

echo "export: $pages fine-resolution pages (1728x2200) of a DCX fax to PDF"
measure "dcxexport" ours.pdf "$dcxexport" fax.dcx ours.pdf
ours_ms=$last_ms
ours_size=$last_size
[ "$(pdfinfo ours.pdf | awk '/^Pages:/ { print $2 }')" = "$pages" ] || { echo "bench/export: ours.pdf lacks pages" >&2; exit 1; }

peer_ms=""
peer_size=""
if measure "ImageMagick convert fax.dcx fax.pdf" imagemagick.pdf convert fax.dcx imagemagick.pdf; then
    peer_ms=$last_ms
    peer_size=$last_size
else
    printf "  %-44s refused: %s\n" "ImageMagick convert fax.dcx fax.pdf" "$(head -n 1 "$work/error.txt" | cut -c 1-90)"
fi
measure "netpbm pnmtotiff -g4, tiffcp, tiff2pdf" netpbm.pdf sh -c '
    for page in split*.pcx; do
        pcxtoppm "$page" | ppmtopgm | pgmtopbm -threshold \
            | pnmtotiff -g4 -xresolution 204 -yresolution 196 > "${page%.pcx}.tif"
    done
    tiffcp split*.tif joined.tif && tiff2pdf -o netpbm.pdf joined.tif'
if [ -z "$peer_ms" ] || [ "$last_ms" -lt "$peer_ms" ]; then
    peer_ms=$last_ms
fi
if [ -z "$peer_size" ] || [ "$last_size" -lt "$peer_size" ]; then
    peer_size=$last_size
fi

echo "export size: $(awk -v a="$ours_size" -v b="$peer_size" 'BEGIN { printf "%.3f", a / b }') of the smaller peer's (goal at most 1)"
echo "export: $(ratio "$peer_ms" "$ours_ms") (goal 10)"
