#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelvra Videos in the collection
# directory (first argument, else $KELVRA_COLLECTION, else ~/KelvraVideos),
# which is created when absent. With no display, the program runs on a
# virtual X display served over VNC on 127.0.0.1 only.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${KELVRA_BUILD_DIR:-$root/build}"

collection="${1:-${KELVRA_COLLECTION:-$HOME/KelvraVideos}}"
mkdir -p "$collection"
# A new collection gets the help file; an existing one keeps its own.
if ! ls "$collection" | grep -qi '^kelvra2\.hlp$'; then
    cp "$root/data/Kelvra2.Hlp" "$collection/Kelvra2.Hlp"
fi
# Likewise the text of Help, Other Products.
if ! ls "$collection" | grep -qi '^products\.txt$'; then
    cp "$root/data/PRODUCTS.TXT" "$collection/PRODUCTS.TXT"
fi
cd "$collection"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/src/app/kelvra"
fi

# No display: Xvfb on a free display number, x11vnc bound to loopback only
# (it has no password, so it must never listen on another address).
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    kill "${vnc_pid:-}" "${wm_pid:-}" "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
# Until the program runs, a signal just ends the script (and the servers).
trap 'exit 130' INT TERM
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
# A window manager, so that closing a window hands the keyboard to the one
# below it, as on a desktop.
DISPLAY=":$display" openbox >/dev/null 2>&1 &
wm_pid=$!
port=$((5900 + display - 99))
while ss -ltn 2>/dev/null | grep -q ":$port "; do port=$((port + 1)); done
x11vnc -display ":$display" -localhost -noipv6 -rfbport "$port" -forever -shared -nopw -quiet >/dev/null 2>&1 &
vnc_pid=$!
echo "Kelvra Videos runs on a virtual display."
echo "Connect a VNC viewer to 127.0.0.1:$port (for example: vncviewer 127.0.0.1::$port)."
echo "From another machine, tunnel it first: ssh -L $port:127.0.0.1:$port this-host"
DISPLAY=":$display" "$build/src/app/kelvra" &
app_pid=$!
# A signal to this script ends the program through its own close path first
# (collection closed, settings saved); the servers go after it.
trap 'kill -TERM "$app_pid" 2>/dev/null || true' INT TERM
status=0
while kill -0 "$app_pid" 2>/dev/null; do
    wait "$app_pid" && status=0 || status=$?
done
exit "$status"
