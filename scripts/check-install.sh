#!/usr/bin/env bash
# Installs a package made by scripts/package.sh into a minimal Debian 12 root
# made for the check, as a new user's machine would take it, and tries it:
#   apt-get install ./kelvra-videos_<version>_<arch>.deb  (with its dependencies)
#   the launcher started offscreen by an ordinary user makes ~/KelvraVideos
#   with its working files, quietly, and ends cleanly on SIGTERM
#   apt-get remove takes every file of the package away again
# Needs root (for the root's chroot) and Debian's package archive. The root
# is made once with mmdebstrap and kept as a tarball in build-release/; give
# a package file as the argument, else the newest in dist/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deb="${1:-$(ls -t "$root"/dist/kelvra-videos_*.deb | head -n 1)}"
deb="$(readlink -f "$deb")"
if [ "$(id -u)" -ne 0 ]; then
    echo "check-install.sh makes a chroot and must run as root." >&2
    exit 1
fi
if ! command -v mmdebstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
fi
cache="$root/build-release/bookworm-apt.tar"
mkdir -p "$(dirname "$cache")"
if [ ! -f "$cache" ]; then
    mmdebstrap --variant=apt --mode=root bookworm "$cache"
fi

system="$(mktemp -d "${TMPDIR:-/tmp}/kelvra-system.XXXXXX")"
cleanup() {
    umount "$system/proc" 2>/dev/null || true
    rm -rf "$system"
}
trap cleanup EXIT
tar -C "$system" -xf "$cache"
mount -t proc proc "$system/proc"
cp /etc/resolv.conf "$system/etc/resolv.conf"
cp "$deb" "$system/tmp/"
in_system() { chroot "$system" "$@"; }
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

echo "== apt-get install ./$(basename "$deb")"
in_system apt-get update -qq
DEBIAN_FRONTEND=noninteractive in_system apt-get install -y -qq "./tmp/$(basename "$deb")" >"$system/tmp/apt.log" 2>&1 ||
    fail "apt-get install: $(cat "$system/tmp/apt.log")"
[ -f "$system/usr/share/applications/kelvra-videos.desktop" ] || fail "no menu entry"
in_system useradd --create-home viewer
# Its files, and the folders it alone has, which must all go with it.
in_system dpkg -L kelvra-videos | while read -r path; do
    [ -d "$system$path" ] || echo "$path"
done >"$system/tmp/files"
printf '%s\n' /usr/share/kelvra-videos /usr/share/doc/kelvra-videos >>"$system/tmp/files"

echo "== kelvra-videos, started offscreen by the user viewer"
chroot --userspec=viewer:viewer "$system" env -i HOME=/home/viewer PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
    kelvra-videos >"$system/tmp/run.log" 2>&1 &
pid=$!
# The program takes SIGTERM once its window is up.
for _ in $(seq 300); do
    caught="$(sed -n 's/^SigCgt:\s*//p' "/proc/$pid/status" 2>/dev/null || true)"
    [ -n "$caught" ] && (((0x$caught >> 14) & 1)) && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
[ "$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null)")" = kelvra ] || fail "the launcher is not the program: $(cat "$system/tmp/run.log")"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "ended with status $status: $(cat "$system/tmp/run.log")"
[ ! -s "$system/tmp/run.log" ] || fail "the start was not quiet: $(cat "$system/tmp/run.log")"
for name in Kelvra2.SC K2TAB.DBF K2TAB.DBB Kelvra2.CFG Kelvra2.CFR Kelvra2.Hlp PRODUCTS.TXT; do
    [ -f "$system/home/viewer/KelvraVideos/$name" ] || fail "~/KelvraVideos lacks $name"
done
ls "$system/home/viewer/KelvraVideos"

echo "== apt-get remove kelvra-videos"
DEBIAN_FRONTEND=noninteractive in_system apt-get remove -y -qq kelvra-videos >"$system/tmp/apt.log" 2>&1 ||
    fail "apt-get remove: $(cat "$system/tmp/apt.log")"
in_system dpkg-query -W -f='${Status}\n' kelvra-videos 2>/dev/null | grep -q '^install' && fail "still installed"
while read -r path; do
    [ ! -e "$system$path" ] && [ ! -L "$system$path" ] || fail "$path outlived the package"
done <"$system/tmp/files"
echo "passed: installed, started, ended and removed in a minimal Debian 12 root"
