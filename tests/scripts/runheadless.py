#!/usr/bin/env python3
"""The run command without a display, tried from outside as a user would.

    runheadless.py vnc --build DIR      the VNC server wants the run's password
    runheadless.py ctrl-c --build DIR   Ctrl+C ends the program as Exit does
    runheadless.py hangup --build DIR   so does closing the terminal

Each case starts scripts/run.sh with no display, in a process group of its
own (as a terminal starts a command), on the program of the build DIR, with a
fresh collection and a runtime directory of its own. Every wait has a
deadline; whatever happens, the run and its servers are ended at the close.
"""

import argparse
import os
import queue
import re
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN = os.path.join(ROOT, "scripts", "run.sh")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, deadline, probe, interval=0.1):
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(interval)
    raise Failure("timed out waiting for " + what)


class HeadlessRun:
    """scripts/run.sh started without a display; its output read as it comes."""

    def __init__(self, build, work):
        self.collection = os.path.join(work, "collection")
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update(KELVRA_BUILD_DIR=build, KELVRA_SKIP_BUILD="1", XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8")
        self.proc = subprocess.Popen(
            [RUN, self.collection],
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            start_new_session=True,
            text=True,
        )
        self.lines = []
        self._queue = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.display = self.port = self.password = self.password_file = None

    def _read(self):
        for line in self.proc.stdout:
            self._queue.put(line.rstrip("\n"))
        self._queue.put(None)

    def output(self):
        return "\n".join(self.lines)

    def await_address(self, seconds=90):
        """The display, port and password the run prints once its servers are up."""
        deadline = time.monotonic() + seconds
        while self.password is None or self.display is None:
            try:
                line = self._queue.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise Failure("no address printed in time:\n" + self.output())
            if line is None:
                raise Failure("the run ended before printing its address:\n" + self.output())
            self.lines.append(line)
            m = re.search(r"virtual display (:\d+), served by VNC on 127\.0\.0\.1 port (\d+) only", line)
            if m:
                self.display, self.port = m.group(1), int(m.group(2))
            m = re.search(r"VNC password for this run: (\S+) \(also in (\S+),", line)
            if m:
                self.password, self.password_file = m.group(1), m.group(2)

    def window_shown(self):
        """True once the main window is mapped on the virtual display."""
        tree = subprocess.run(
            ["xwininfo", "-display", self.display, "-root", "-tree"],
            capture_output=True,
            text=True,
            timeout=10,
        ).stdout
        return '"Kelvra Videos": ("kelvra"' in tree

    def wait(self, seconds):
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise Failure("the run did not end in time:\n" + self.output())

    def drain(self):
        while True:
            try:
                line = self._queue.get(timeout=5)
            except queue.Empty:
                return
            if line is None:
                return
            self.lines.append(line)

    def close(self):
        """Ends the run however far it got, servers included."""
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=20)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                pass
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait(timeout=10)
        # The servers have sessions of their own: a run killed outright
        # leaves them, so they are found by their display.
        if self.display:
            for pid in pids_of_display(self.display):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass


def pids_of_display(display):
    """The virtual display's server (its lock file names it) and the VNC
    server and window manager on it, as far as they still run."""
    found = set()
    try:
        with open(f"/tmp/.X{display[1:]}-lock") as f:
            found.add(int(f.read().strip()))
    except (OSError, ValueError):
        pass
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if os.path.basename(args[0]) in (b"x11vnc", b"openbox") and (
            display.encode() in args or b"DISPLAY=" + display.encode() in environ
        ):
            found.add(int(entry))
    return [pid for pid in found if os.path.exists(f"/proc/{pid}") and not zombie(pid)]


def zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return False


def recv_exactly(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise Failure(f"the VNC server closed the connection after {len(data)} of {n} bytes")
        data += chunk
    return data


def vnc_response(password, challenge):
    """VNC authentication: the challenge under DES with the password (its
    first 8 bytes, each byte's bits reversed) as the key."""
    key = bytes(int(f"{b:08b}"[::-1], 2) for b in password.encode()[:8].ljust(8, b"\0"))
    done = subprocess.run(
        ["openssl", "enc", "-des-ecb", "-nopad", "-K", key.hex(), "-provider", "legacy", "-provider", "default"],
        input=challenge,
        capture_output=True,
        timeout=10,
    )
    check(done.returncode == 0 and len(done.stdout) == 16, "openssl could not compute the response: " + done.stderr.decode())
    return done.stdout


def vnc_login(port, password):
    """One RFB 3.8 handshake with VNC authentication. Returns the security
    types offered and the result (0 is success); on success also the
    desktop's size from the server's first message."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        version = recv_exactly(s, 12)
        check(version.startswith(b"RFB "), f"not an RFB server: {version!r}")
        s.sendall(b"RFB 003.008\n")
        count = recv_exactly(s, 1)[0]
        if count == 0:  # refused, with its reason
            (length,) = struct.unpack(">I", recv_exactly(s, 4))
            raise Failure("the VNC server refused the connection: " + recv_exactly(s, length).decode(errors="replace"))
        types = list(recv_exactly(s, count))
        if 2 not in types:
            return types, None, None
        s.sendall(bytes([2]))
        challenge = recv_exactly(s, 16)
        response = bytes(16) if password is None else vnc_response(password, challenge)
        s.sendall(response)
        (result,) = struct.unpack(">I", recv_exactly(s, 4))
        if result != 0:
            return types, result, None
        s.sendall(bytes([1]))  # ClientInit, shared
        width, height = struct.unpack(">HH", recv_exactly(s, 4))
        return types, result, (width, height)


def other_local_address():
    """An address of this machine other than loopback, if it has one."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent
            address = s.getsockname()[0]
        return None if address.startswith("127.") else address
    except OSError:
        return None


def case_vnc(run):
    run.await_address()
    # The password file is the user's alone, in a directory that is too.
    info = os.stat(run.password_file)
    check(stat.S_IMODE(info.st_mode) == 0o600, f"password file mode {stat.S_IMODE(info.st_mode):o}, not 600")
    check(info.st_uid == os.getuid(), "password file belongs to another user")
    folder = os.stat(os.path.dirname(run.password_file))
    check(stat.S_IMODE(folder.st_mode) & 0o077 == 0, f"password folder mode {stat.S_IMODE(folder.st_mode):o}")
    with open(run.password_file) as f:
        check(f.readline().strip() == run.password, "the file does not hold the printed password")
    check(len(run.password) >= 8, "password shorter than 8 characters")

    # No way in without the password: no "None" security type, and a wrong
    # response is refused. With it, the desktop is there.
    types, result, _ = vnc_login(run.port, None)
    check(1 not in types, f"the server offers no authentication: types {types}")
    check(2 in types, f"the server does not offer VNC authentication: types {types}")
    check(result not in (None, 0), "a wrong response was accepted")
    _, result, size = vnc_login(run.port, run.password)
    check(result == 0, f"the printed password was refused (result {result})")
    check(size == (1024, 768), f"desktop size {size}")

    # Loopback only.
    address = other_local_address()
    if address:
        try:
            socket.create_connection((address, run.port), timeout=5).close()
            raise Failure(f"the VNC server answers on {address}")
        except (ConnectionRefusedError, socket.timeout):
            pass

    # The password lasts for this run only. The program is asked to end once
    # its window is up: a signal before that would end the run before the
    # program could close through its own path.
    wait_for("the main window", time.monotonic() + 60, run.window_shown, 0.2)
    os.killpg(run.proc.pid, signal.SIGINT)
    check(run.wait(60) == 0, "the run did not end cleanly:\n" + run.output())
    check(not os.path.exists(run.password_file), "the password file outlived the run")


def case_ctrl_c(run, signal_number=signal.SIGINT):
    run.await_address()
    deadline = time.monotonic() + 60
    wait_for("the main window", deadline, run.window_shown, 0.2)
    settings = os.path.join(run.collection, "Kelvra2.CFG")
    before = os.stat(settings).st_mtime_ns

    # Ctrl+C in a terminal: SIGINT to the command's whole process group
    # (a closed terminal: SIGHUP).
    os.killpg(run.proc.pid, signal_number)
    status = run.wait(60)
    run.drain()
    check(status == 0, f"the run ended with status {status}:\n" + run.output())
    check("X11 connection" not in run.output() and "XIO" not in run.output(), "the display died first:\n" + run.output())
    info = os.stat(settings)
    check(info.st_mtime_ns > before and info.st_size == 550, "the settings were not saved at the end")
    leftovers = [n for n in os.listdir(run.collection) if n.endswith(("-wal", "-shm", "-journal"))]
    check(not leftovers, f"the collection was not closed: {leftovers}")
    # And the servers went after the program. (Whether the port still
    # answers proves nothing: another run's server may take it at once.)
    check(not pids_of_display(run.display), f"servers of {run.display} still run")


CASES = {"vnc": case_vnc, "ctrl-c": case_ctrl_c, "hangup": lambda run: case_ctrl_c(run, signal.SIGHUP)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--build", required=True, help="the build whose program is run")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kelvra-run-") as work:
        run = HeadlessRun(os.path.abspath(args.build), work)
        try:
            CASES[args.case](run)
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
        finally:
            run.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
