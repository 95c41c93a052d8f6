# Shared by the benchmark scripts: building, timing, a manager to measure.
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

build_targets() {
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

work=""
manager_pid=""

# A scratch directory with its own socket directory, removed on exit.
make_workspace() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/kestro-bench-XXXXXX")
    CASMGR_RUNDIR="$work/run"
    export CASMGR_RUNDIR
    trap cleanup EXIT INT TERM
}

cleanup() {
    if [ -n "$manager_pid" ]; then
        kill "$manager_pid" 2>/dev/null || true
        wait "$manager_pid" 2>/dev/null || true
    fi
    [ -n "$work" ] && rm -rf "$work"
}

# Starts casmgr on board 1 over $1 and waits until it answers.
start_manager() {
    "$build/bin/casmgr" -b 1 -d "$1" 2>"$work/casmgr.log" &
    manager_pid=$!
    tries=0
    until [ -S "$CASMGR_RUNDIR/cas-CB.sock" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 3000 ] || ! kill -0 "$manager_pid" 2>/dev/null; then
            echo "casmgr did not start:" >&2
            cat "$work/casmgr.log" >&2
            exit 1
        fi
        sleep 0.01
    done
}
