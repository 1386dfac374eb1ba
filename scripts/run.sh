#!/usr/bin/env bash
# Installs what is missing, builds the program (and no test), and starts it
# through its launcher in the collection directory (first argument, else
# $KELVRA_COLLECTION, else ~/KelvraVideos), which is created when absent.
# With no display, the program runs on a virtual X display served over VNC on
# 127.0.0.1 only, behind a password made for the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# KELVRA_SKIP_BUILD=1 says the caller has installed and built already (the
# tests do, so that runs started at once never build the same tree together).
if [ "${KELVRA_SKIP_BUILD:-}" != 1 ]; then
    "$root/scripts/setup.sh"
    # The program alone (the launcher comes with the configured tree).
    "$root/scripts/build.sh" kelvra
fi
build="${KELVRA_BUILD_DIR:-$root/build}"
# The launcher makes the directory, and the program gives a new collection
# its help file and PRODUCTS.TXT, as once installed.
launcher="$build/src/app/kelvra-videos"
collection="${1:-${KELVRA_COLLECTION:-$HOME/KelvraVideos}}"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$launcher" "$collection"
fi

# No display: the program runs on a virtual display (Xvfb) with a window
# manager, served by x11vnc on 127.0.0.1 only and behind a password made for
# this run. The servers run in a session of their own, so that Ctrl+C here
# reaches the program alone; they are ended after it, once it has closed the
# collection and saved its settings.
state="$(mktemp -d "${TMPDIR:-/tmp}/kelvra-display.XXXXXX")" # mode 0700: the user's alone
cleanup() {
    for pid in ${vnc_pid:-} ${wm_pid:-} ${xvfb_pid:-}; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$state"
}
trap cleanup EXIT
# Until the program runs, a signal just ends the script (and the servers).
trap 'exit 130' INT TERM HUP

# Waits up to ten seconds for a server (process pid) to be ready, which the
# file ready_file shows by holding the line ready_line; fails when the server
# ends first or the time is up.
ready() {
    local pid="$1" ready_file="$2" ready_line="$3"
    for _ in $(seq 100); do
        grep -q "$ready_line" "$ready_file" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
# As ready, but a server that is not ready ends the start with its own words.
await() {
    local what="$1" pid="$2" ready_file="$3" ready_line="$4" log="$5"
    ready "$pid" "$ready_file" "$ready_line" && return 0
    echo "The $what did not start:" >&2
    cat "$log" >&2 2>/dev/null || true
    exit 1
}

# Xvfb takes a free display number itself and reports it.
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display" >"$state/xvfb.log" 2>&1 &
xvfb_pid=$!
await "virtual display" "$xvfb_pid" "$state/display" '^[0-9]' "$state/xvfb.log"
display=":$(tr -dc 0-9 <"$state/display")"

# A window manager, so that closing a window hands the keyboard to the one
# below it, as on a desktop.
DISPLAY="$display" setsid openbox >/dev/null 2>&1 &
wm_pid=$!

# Eight characters from the system's random source: all that VNC's
# authentication uses. Written by the shell itself (no command line shows
# it), into a file only the user can read.
password=""
while [ "${#password}" -lt 8 ]; do
    password+="$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
done
password="${password:0:8}"
(umask 077 && printf '%s\n' "$password" >"$state/passwd")
chmod 600 "$state/passwd"
start_vnc() {
    setsid x11vnc -display "$display" -localhost -noipv6 -autoport 5900 -forever -shared \
        -passwdfile "$state/passwd" -quiet >"$state/vnc.out" 2>"$state/vnc.log" &
    vnc_pid=$!
}
# Two servers started at once may both find the same port free; the one that
# loses it ends at once, and is started again to take the next free port.
start_vnc
for _ in 1 2 3 4; do
    ready "$vnc_pid" "$state/vnc.out" '^PORT=[0-9]' && break
    kill -0 "$vnc_pid" 2>/dev/null && break # still starting after ten seconds
    wait "$vnc_pid" 2>/dev/null || true
    start_vnc
done
await "VNC server" "$vnc_pid" "$state/vnc.out" '^PORT=[0-9]' "$state/vnc.log"
port="$(sed -n '/^PORT=[0-9]/{s/^PORT=\([0-9]*\).*/\1/p;q}' "$state/vnc.out")"

echo "Kelvra Videos runs on the virtual display $display, served by VNC on 127.0.0.1 port $port only."
echo "VNC password for this run: $password (also in $state/passwd, readable by you alone)"
echo "Connect a VNC viewer on this machine to 127.0.0.1::$port (for example: vncviewer 127.0.0.1::$port)."
echo "From another machine, tunnel it first: ssh -L $port:127.0.0.1:$port $(id -un)@${HOSTNAME:-this-machine}"
echo "and connect the viewer there to 127.0.0.1::$port."

DISPLAY="$display" QT_QPA_PLATFORM=xcb "$launcher" "$collection" &
app_pid=$!
# A signal to this script (Ctrl+C, kill, a closed terminal) ends the program
# through its own close path (collection closed, settings saved); the servers
# go after it.
trap 'kill -TERM "$app_pid" 2>/dev/null || true' INT TERM HUP
# A trapped signal ends a wait early: wait again while the program runs,
# then take its own exit status.
while kill -0 "$app_pid" 2>/dev/null; do
    wait "$app_pid" || true
done
status=0
wait "$app_pid" || status=$?
exit "$status"
