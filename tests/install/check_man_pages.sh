#!/bin/sh
# Every program has its manual page, each renders without a single groff
# warning, has the sections a reader looks for, and refers only to pages
# that exist (or to well-known outside ones).
# Usage: check_man_pages.sh MAN_DIRECTORY
set -u
man_dir=$1
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

if ! command -v groff >/dev/null 2>&1; then
    echo "groff is not installed"
    exit 77
fi

expected="kssend.1 ksnext.1 ksrecv.1 ksdel.1 ksprint.1 ksmon.1 ksabort.1 ksstat.1 ksans.1 kslog.1 cnvdcx.1 dcxexport.1 casmgr.8"
outside="gs(1) convert(1) lp(1) systemctl(1)"

for page in $expected; do
    [ -f "$man_dir/$page" ] || fail "$page is missing"
done

for path in "$man_dir"/*.[18]; do
    page=$(basename "$path")
    name=${page%.*}
    section=${page##*.}
    warnings=$(groff -man -Tutf8 -ww -z "$path" 2>&1)
    [ -z "$warnings" ] || fail "$page: groff says: $warnings"

    head=$(grep -m1 '^\.TH ' "$path")
    upper=$(echo "$name" | tr 'a-z' 'A-Z')
    case "$head" in
    ".TH $upper $section "*) ;;
    *) fail "$page: title line '$head' does not name $upper($section)" ;;
    esac

    for heading in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO" EXAMPLES; do
        grep -q "^\.SH \"*$heading\"*\$" "$path" || fail "$page: no $heading section"
    done

    # Cross references: ".BR name (n)" lines.
    for reference in $(sed -n 's/^\.BR \([a-z0-9]*\) (\([0-9]\)).*/\1(\2)/p' "$path"); do
        target=$(echo "$reference" | sed 's/(\(.\))/.\1/')
        [ -f "$man_dir/$target" ] && continue
        case " $outside " in
        *" $reference "*) ;;
        *) fail "$page refers to $reference, which has no page" ;;
        esac
    done
done

# The board tools name the variable that finds the manager; kssend names
# the search paths and the phone book.
for page in kssend.1 ksnext.1 ksrecv.1 ksdel.1 ksmon.1 ksabort.1 ksstat.1 ksans.1 kslog.1 casmgr.8; do
    grep -q '^\.B CASMGR_RUNDIR$' "$man_dir/$page" || fail "$page does not document CASMGR_RUNDIR"
done
for variable in KESTRO PATH KSBOOK; do
    grep -q "^\.B $variable\$" "$man_dir/kssend.1" || fail "kssend.1 does not document $variable"
done

exit $status
