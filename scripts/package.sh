#!/usr/bin/env bash
# Installs what is missing, builds the program in Release (build-release/,
# without tests and benchmarks) and makes the Debian package
# dist/kelvra-videos_<version>_<arch>.deb with CPack; then checks it with
# desktop-file-validate, appstreamcli and lintian (errors fail).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${KELVRA_RELEASE_BUILD_DIR:-$root/build-release}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVRA_BUILD_TESTS=OFF \
        -DKELVRA_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "$(nproc)"
mkdir -p "$root/dist"
(cd "$build" && cpack -G DEB -B "$build/cpack")
version="$(dpkg-deb -f "$build"/cpack/kelvra-videos_*.deb Version)"
deb="kelvra-videos_${version}_$(dpkg --print-architecture).deb"
mv "$build/cpack/$deb" "$root/dist/$deb"
python3 "$root/tests/scripts/package.py" --deb "$root/dist/$deb"
echo "Made dist/$deb"
