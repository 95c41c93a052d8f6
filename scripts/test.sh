#!/usr/bin/env bash
# The whole test suite from a fresh machine: packages, build, tests; then the
# same tests once more under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:suppressions=$PWD/scripts/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
for pass in "build RelWithDebInfo" "build-sanitize Sanitize"; do
  set -- $pass
  echo "== $2 build in $1"
  bash scripts/build.sh "$1" "$2"
  echo "== $2 tests"
  if ! ctest --test-dir "$1" -j "$(nproc)" --output-on-failure --timeout 600; then
    status=1
  fi
done

# The fuzz harnesses, built by clang, for a short fixed time each.
echo "== fuzzing"
if ! FUZZ_SECONDS=${FUZZ_SECONDS:-20} tests/reliability/run fuzz; then
  status=1
fi
exit $status
