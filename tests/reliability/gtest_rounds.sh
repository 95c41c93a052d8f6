# Shared by the runs that repeat one gtest binary to shake out timing.
# run_gtest_rounds NAME ROUNDS TARGET...: builds the targets (the first is the
# gtest binary), runs it ROUNDS times into build/NAME.log and build/NAME.xml,
# shows the log's end and sets code (its exit status), cases, failures and
# skipped from the XML.
root=$KESTRO_ROOT
build=$root/build

run_gtest_rounds() {
    local name=$1 rounds=$2 binary=$3
    shift 2
    cmake --build "$build" -j2 --target "$@" >/dev/null || { echo "$name: build failed"; exit 1; }
    "$build/tests/$binary" --gtest_repeat="$rounds" --gtest_brief=1 --gtest_output=xml:"$build/$name.xml" \
        >"$build/$name.log" 2>&1
    code=$?
    tail -5 "$build/$name.log"
    cases=$(grep -c '<testcase' "$build/$name.xml")
    failures=$(grep -c '<failure' "$build/$name.xml")
    skipped=$(grep -c 'result="skipped"' "$build/$name.xml")
}
