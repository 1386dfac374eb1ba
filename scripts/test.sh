#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest: once in
# the ordinary build (build/), then once more in a build with AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan/, without the benchmarks), where
# a memory fault, a leak or undefined behaviour fails its test. Last, every
# fuzz target runs for a few seconds (scripts/fuzz.sh), so one that no longer
# builds or crashes at once fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${KELVRA_BUILD_DIR:-$root/build}"
sanitized="${KELVRA_SANITIZE_BUILD_DIR:-$root/build-asan}"
if [ ! -f "$sanitized/build.ninja" ]; then
    cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_SANITIZE=ON \
        -DKELVRA_BUILD_BENCH=OFF
fi
cmake --build "$sanitized" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
for dir in "$build" "$sanitized"; do
    echo "== Tests in $dir"
    (cd "$dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
done

echo "== Fuzz targets, ${KELVRA_FUZZ_SECONDS:-3} seconds each"
"$root/scripts/fuzz.sh" "${KELVRA_FUZZ_SECONDS:-3}"
