#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, with clang's libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer, in build-fuzz/) and runs each for SECONDS
# (default 60), starting from its seeds in fuzz/seeds/<target>/ and the corpus
# an earlier run left in build-fuzz/corpus/<target>/. Prints, per target, the
# seconds, the executions and whether it crashed; a crash leaves its input in
# build-fuzz/crashes/ and makes the script fail.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${KELVRA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${KELVRA_JOBS:-$(nproc)}"

"$root/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$jobs"

# Qt and ICU keep some memory to the end of the process on purpose.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
mkdir -p "$build/crashes" "$build/logs"
failed=0
printf '%-14s %8s %12s  %s\n' target seconds executions result
for seeds in "$root"/fuzz/seeds/*/; do
    name="$(basename "$seeds")"
    corpus="$build/corpus/$name"
    log="$build/logs/$name.log"
    mkdir -p "$corpus"
    result=ok
    if ! "$build/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$name-" "$corpus" "$seeds" >"$log" 2>&1; then
        result="CRASH (see $log)"
        failed=1
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    printf '%-14s %8s %12s  %s\n' "$name" "$seconds" "${runs:-?}" "$result"
done
exit "$failed"
