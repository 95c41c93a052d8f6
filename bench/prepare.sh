#!/bin/sh
# Listing the receive queue (find first/next, open and read each of 1,000
# entries) while the manager prepares the pages of a 200-page fine text
# document for sending, next to the same listing on an idle manager: the
# pages are rendered away from the request thread, so a client should barely
# notice them.
set -e
. "$(dirname "$0")/common.sh"
entries=1000
pages=200
build_targets casmgr kssend kestro-bench-queue
make_workspace
bench="$build/bin/kestro-bench-queue"

step "seeding $entries received entries"
"$bench" seed-received "$work/CAS" $entries
start_manager "$work/CAS"
awk -v pages=$pages 'BEGIN {
    for (p = 1; p <= pages; p++) {
        for (l = 1; l <= 55; l++)
            printf "Page %d, line %d: the quick brown fox jumps over the lazy dog 0123456789\n", p, l
        printf "\f"
    }
}' >"$work/long.txt"

# One listing, its time in milliseconds on stdout.
listing() {
    listing_start=$(now_ns)
    walked=$("$bench" walk 1)
    if [ "$walked" != "$entries" ]; then
        echo "prepare: a listing walked $walked of $entries entries" >&2
        exit 1
    fi
    milliseconds "$listing_start" "$(now_ns)"
}
# median and maximum of the numbers in file $1
median_of() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
max_of() {
    sort -n "$1" | tail -n 1
}

step "listing on an idle manager"
listing >/dev/null
for i in 1 2 3 4 5 6 7 8 9 10; do
    listing >>"$work/idle.ms"
done

# The number is nobody's: once its pages are ready the event dials and fails.
step "submitting the $pages-page document"
start=$(now_ns)
"$build/bin/kssend" "$work/long.txt" 5559999 -0 -k -q >/dev/null
tries=0
until grep -q 'started' "$work/casmgr.log"; do
    tries=$((tries + 1))
    if [ $tries -gt 3000 ]; then
        echo "prepare: the event never started" >&2
        cat "$work/casmgr.log" >&2
        exit 1
    fi
    sleep 0.01
done
step "listing while the pages are prepared"
while ! grep -q 'dialling\|failed with' "$work/casmgr.log"; do
    listing >>"$work/busy.ms"
done
prepare_ms=$(milliseconds "$start" "$(now_ns)")
if ! grep -q 'dialling' "$work/casmgr.log"; then
    echo "prepare: the pages were not prepared:" >&2
    cat "$work/casmgr.log" >&2
    exit 1
fi
if [ ! -s "$work/busy.ms" ]; then
    echo "prepare: the pages were ready before a listing could run" >&2
    exit 1
fi

idle_median=$(median_of "$work/idle.ms")
busy_median=$(median_of "$work/busy.ms")
echo "$pages-page fine text document submitted and prepared: $prepare_ms ms"
echo "listing $entries entries, idle manager:      median $idle_median ms, max $(max_of "$work/idle.ms") ms ($(wc -l <"$work/idle.ms") listings)"
echo "the same while the pages are prepared:   median $busy_median ms, max $(max_of "$work/busy.ms") ms ($(wc -l <"$work/busy.ms") listings)"
echo "prepare: $(ratio "$busy_median" "$idle_median") (goal 2)"
