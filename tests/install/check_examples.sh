#!/bin/sh
# The example files keep to the formats kssend reads: a line fits the
# 126-character read, required fields are there, times and dates parse,
# the cover text fits the 36 lines of a cover page.
# Usage: check_examples.sh EXAMPLES_DIR
set -u
dir=$1
status=0

# awk program over "|" fields; prints one line per fault.
check() {
    file=$1
    program=$2
    faults=$(awk -F'|' "
        function trim(s) { gsub(/^[ \t\r\v\f]+|[ \t\r\v\f]+\$/, \"\", s); return s }
        length(\$0) > 126 { print FILENAME \":\" NR \": longer than 126 characters\" }
        $program" "$dir/$file")
    if [ -n "$faults" ]; then
        echo "FAIL: $faults"
        status=1
    fi
}

# Phone book: no comments, every line abbreviation|number[|name].
check KESTRO.PH '
    NF < 2 || trim($1) == "" || trim($2) == "" { print FILENAME ":" NR ": no abbreviation or number" }
    $1 ~ /^[ \t]*;/ { print FILENAME ":" NR ": the phone book has no comments" }'

# Phone and list files: comments cut, then number|name|... or document|number|...
strip_comment='
    { line = $0; sub(/;[^;]*$/, "", line); if (line ~ /^[ \t]*$/) next; n = split(line, field, "|") }'
check customers.phn "$strip_comment"'
    n < 2 || trim(field[1]) == "" || trim(field[2]) == "" { print FILENAME ":" NR ": no number or name" }
    n >= 3 && field[3] ~ /:/ && trim(field[3]) !~ /^([01]?[0-9]|2[0-3]):[0-5][0-9]$/ { print FILENAME ":" NR ": bad time" }
    n >= 4 && trim(field[4]) !~ /^(0?[1-9]|1[0-2])\/(0?[1-9]|[12][0-9]|3[01])\/(19[89][0-9]|20[0-9][0-9])$/ { print FILENAME ":" NR ": bad date" }'
check mailing.lst "$strip_comment"'
    n < 2 || trim(field[1]) == "" || trim(field[2]) == "" { print FILENAME ":" NR ": no document or number" }'

lines=$(wc -l <"$dir/cover.txt")
[ "$lines" -le 36 ] || { echo "FAIL: cover.txt has $lines lines, a cover page takes 36"; status=1; }
long=$(awk 'length($0) > 131 { print NR }' "$dir/cover.txt")
[ -z "$long" ] || { echo "FAIL: cover.txt lines longer than 131 characters: $long"; status=1; }

# Documents named by the list file are there to send.
documents=$(mktemp)
trap 'rm -f "$documents"' EXIT
sed 's/;[^;]*$//; /^[[:space:]]*$/d' "$dir/mailing.lst" | cut -d'|' -f1 >"$documents"
while read -r document; do
    found=$(cd "$dir" && ls -d $document 2>/dev/null)
    [ -n "$found" ] || { echo "FAIL: mailing.lst names $document, which is not among the examples"; status=1; }
done <"$documents"

exit $status
