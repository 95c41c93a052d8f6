# The fuzz harness names, as fuzz/harnesses.cmake lists them.
HARNESSES=$(sed -n 's/^set(KESTRO_FUZZ_HARNESSES \(.*\))$/\1/p' "$KESTRO_ROOT/fuzz/harnesses.cmake")
