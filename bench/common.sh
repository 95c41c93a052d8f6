# Shared by the benchmark scripts: building, timing, a manager to measure,
# and a word on every failure (set -e alone ends a script silently).
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
bench_name=$(basename "$0" .sh)
current_step="starting"
work=""
manager_pid=""

# step TEXT: what the benchmark does next; a failure names it.
step() {
    current_step="$*"
}

# Every way out: a failure says what failed and shows the end of the logs
# of the run, then the scratch space goes.
on_exit() {
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "$bench_name: failed while $current_step (exit $status)" >&2
        if [ -n "$work" ]; then
            for log in "$work"/*.log; do
                [ -s "$log" ] || continue
                echo "--- end of $log:" >&2
                tail -n 20 "$log" >&2
            done
        fi
    fi
    if command -v cleanup_boards >/dev/null 2>&1; then
        cleanup_boards
    fi
    cleanup
    exit "$status"
}
trap on_exit EXIT
trap 'exit 130' INT TERM

build_targets() {
    step "building $*"
    if [ -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" >/dev/null
    else
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" -j2 --target "$@" >/dev/null
}

# Nanoseconds on a monotonic-enough clock.
now_ns() {
    date +%s%N
}

milliseconds() {
    echo $(( ($2 - $1) / 1000000 ))
}

# ratio A B: A / B with two decimals.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 1; printf "%.2f", a / b }'
}

# A scratch directory with its own socket directory, removed on exit.
make_workspace() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-bench-XXXXXX")
    CASMGR_RUNDIR="$work/run"
    export CASMGR_RUNDIR
}

cleanup() {
    if [ -n "$manager_pid" ]; then
        kill "$manager_pid" 2>/dev/null || true
        wait "$manager_pid" 2>/dev/null || true
    fi
    if [ -n "$work" ]; then
        rm -rf "$work"
    fi
}

# Starts casmgr on board 1 over $1 (with the further arguments, such as -H
# to hold the queue) and waits until it answers.
start_manager() {
    step "starting casmgr"
    directory=$1
    shift
    "$build/bin/casmgr" -b 1 -d "$directory" "$@" 2>"$work/casmgr.log" &
    manager_pid=$!
    tries=0
    until [ -S "$CASMGR_RUNDIR/cas-CB.sock" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 3000 ] || ! kill -0 "$manager_pid" 2>/dev/null; then
            exit 1
        fi
        sleep 0.01
    done
}

# make_text_pages COUNT: five page images of typed text, the way business
# faxes look (page1..page5 as .pbm and .pcx, 1728x2200), in the current
# directory, and COUNT pages cycling through them split out as split000.pcx
# and on, for the peers that take one page at a time (made untimed).
make_text_pages() {
    step "making the pages"
    for variant in 1 2 3 4 5; do
        awk -v v="$variant" 'BEGIN {
            for (i = 1; i <= 140; i++)
                printf "%03d/%d  Invoice line %d: %d units of part KX-%04d at $%d.%02d, net 30 days, ref %x\n",
                       i, v, i * v, (i * 7 + v) % 90, i * 31 + v, (i * v) % 500, i % 100, i * 977 * v
        }' > text$variant.txt
        pbmtext -builtin fixed < text$variant.txt 2>/dev/null \
            | pnmpad -white -width 1728 -height 2200 > page$variant.pbm
        ppmtopcx page$variant.pbm > page$variant.pcx 2>/dev/null
    done
    i=0
    while [ $i -lt "$1" ]; do
        cp "page$((i % 5 + 1)).pcx" "split$(printf %03d $i).pcx"
        i=$((i + 1))
    done
}

# make_dcx NAME COUNT: a DCX fax of COUNT pages cycling through page1..page5.pcx.
make_dcx() {
    python3 - "$1" "$2" <<'PY'
import struct, sys
name, count = sys.argv[1], int(sys.argv[2])
sources = [open(f"page{v}.pcx", "rb").read() for v in range(1, 6)]
pages = [sources[i % 5] for i in range(count)]
offset = 4 + 4 * (count + 1)
table = [struct.pack("<I", 987654321)]
for page in pages:
    table.append(struct.pack("<I", offset))
    offset += len(page)
table.append(struct.pack("<I", 0))
with open(name, "wb") as out:
    out.write(b"".join(table) + b"".join(pages))
PY
}
