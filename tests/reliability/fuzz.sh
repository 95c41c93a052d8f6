# Builds every libFuzzer harness with clang under ASan and UBSan and fuzzes
# each for FUZZ_SECONDS (default 20) of wall time, starting from its seed
# corpus. New inputs go to build-fuzz/corpus/<harness> (the seeds in the
# repository stay as they are); a crash leaves its input in
# build-fuzz/crashes/<harness>/ and fails the run.
# An hour per harness: FUZZ_SECONDS=3600 tests/reliability/run fuzz
set -u
root=$KESTRO_ROOT
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}

source "$root/tests/reliability/harnesses.sh"

mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DKESTRO_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined" \
        -DCMAKE_CXX_FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined" \
        >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; echo "fuzz: configure failed"; exit 1; }
else
    # New harnesses since the last run need their targets.
    cmake "$build" >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; echo "fuzz: configure failed"; exit 1; }
fi
targets=""
for harness in $HARNESSES; do targets="$targets fuzz_$harness"; done
cmake --build "$build" -j2 --target $targets >"$build/build.log" 2>&1 \
    || { tail -40 "$build/build.log"; echo "fuzz: build failed"; exit 1; }

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
total_cpu=0
total_runs=0
summary=""
for harness in $HARNESSES; do
    corpus="$build/corpus/$harness"
    crashes="$build/crashes/$harness"
    mkdir -p "$corpus" "$crashes"
    log="$build/fuzz-$harness.log"
    /usr/bin/time -f "%U %S" -o "$build/time-$harness" \
        "$build/fuzz/fuzz_$harness" -max_total_time="$seconds" -max_len=9000 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" -print_final_stats=1 \
        "$corpus" "$root/fuzz/corpus/$harness" >"$log" 2>&1
    code=$?
    cpu=$(tail -1 "$build/time-$harness" | awk '{printf "%.1f", $1+$2}')
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    runs=${runs:-0}
    found=$(ls "$crashes" | wc -l)
    printf '%-12s %8s runs %7s s CPU  %s crash inputs (exit %d)\n' "$harness" "$runs" "$cpu" "$found" "$code"
    if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then
        failed=1
        grep -m5 -E 'ERROR|check failed|SUMMARY' "$log"
    fi
    total_cpu=$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN{printf "%.1f", a+b}')
    total_runs=$((total_runs + runs))
    summary="$summary $harness=${cpu}s"
done
echo "fuzz: $total_runs inputs in ${total_cpu} s CPU,$summary; $( [ $failed -eq 0 ] && echo 'no crashes' || echo 'CRASHES FOUND')"
exit $failed
