#!/usr/bin/env python3
"""The launcher kelvra-videos (of a build or an installed tree), started as the
desktop menu does.

    launcher.py new-collection --launcher PATH   no argument: ~/KelvraVideos is made
        with its working files and the shipped ones, the launcher becomes the
        program, the start is quiet without a runtime directory, and SIGTERM
        ends it cleanly
    launcher.py second-instance --launcher PATH  a second start, in another
        directory, says on the terminal that the program runs and touches no
        file there

Every wait has a deadline; the programs started are ended at the close.
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

WORKING_FILES = ["K2TAB.DBB", "K2TAB.DBF", "Kelvra2.CFG", "Kelvra2.CFR", "Kelvra2.Hlp", "Kelvra2.SC", "PRODUCTS.TXT"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if probe():
            return
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


class Start:
    """One start of the launcher, its terminal output kept in a file."""

    def __init__(self, launcher, work, env, *args):
        self.err_path = os.path.join(work, f"stderr-{len(os.listdir(work))}")
        self.err = open(self.err_path, "w+")
        self.proc = subprocess.Popen([launcher, *args], env=env, stdin=subprocess.DEVNULL, stdout=self.err,
                                     stderr=self.err, start_new_session=True)

    def output(self):
        self.err.flush()
        with open(self.err_path) as f:
            return f.read()

    def running_program(self):
        try:
            return os.path.basename(os.readlink(f"/proc/{self.proc.pid}/exe")) == "kelvra"
        except OSError:
            return False

    def catches_sigterm(self):
        """True once the program has its handler for SIGTERM, set when its
        window is up; before that a signal ends it at once."""
        try:
            with open(f"/proc/{self.proc.pid}/status") as f:
                caught = next(line for line in f if line.startswith("SigCgt:")).split()[1]
            return int(caught, 16) & (1 << (signal.SIGTERM - 1)) != 0
        except (OSError, StopIteration):
            return False

    def end(self, seconds=60):
        wait_for("the program's window", self.catches_sigterm)
        self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end on SIGTERM:\n" + self.output())

    def close(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait(timeout=10)
        self.err.close()


def environment(work):
    """A user with a home of their own and no runtime directory, as root in a
    console or a container has."""
    home = os.path.join(work, "home")
    os.mkdir(home)
    temp = os.path.join(work, "tmp")
    os.mkdir(temp)
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=home, TMPDIR=temp, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
    return env, home


def collection_ready(folder):
    return lambda: all(os.path.exists(os.path.join(folder, n)) for n in WORKING_FILES)


def case_new_collection(launcher, work, starts):
    env, home = environment(work)
    start = Start(launcher, work, env)
    starts.append(start)
    collection = os.path.join(home, "KelvraVideos")
    wait_for("the working files in ~/KelvraVideos", collection_ready(collection))
    check(start.running_program(), "the launcher did not become the program")
    status = start.end()
    check(status == 0, f"the program ended with status {status}:\n" + start.output())
    check(start.output() == "", "the start was not quiet:\n" + start.output())
    leftovers = [n for n in os.listdir(collection) if n.endswith(("-wal", "-shm", "-journal"))]
    check(not leftovers, f"the collection was not closed: {leftovers}")
    with open(os.path.join(collection, "Kelvra2.CFG"), "rb") as f:
        check(len(f.read()) == 550, "the settings were not saved")


def case_second_instance(launcher, work, starts):
    env, _ = environment(work)
    first_dir = os.path.join(work, "first")
    first = Start(launcher, work, env, first_dir)
    starts.append(first)
    wait_for("the first collection", collection_ready(first_dir))
    second_dir = os.path.join(work, "second", "collection")
    second = Start(launcher, work, env, second_dir)
    starts.append(second)
    wait_for("the second start's words", lambda: "already running" in second.output())
    text = second.output()
    check(f"Kelvra Videos is already running (process {first.proc.pid})" in text, "unexpected words:\n" + text)
    check(os.listdir(second_dir) == [], f"the second start touched {os.listdir(second_dir)}")
    second.close()
    check(first.proc.poll() is None, "the first instance ended too")
    check(first.end() == 0, "the first instance did not end cleanly:\n" + first.output())


CASES = {"new-collection": case_new_collection, "second-instance": case_second_instance}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--launcher", required=True, help="the launcher to start")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kelvra-launcher-") as work:
        starts = []
        try:
            CASES[args.case](os.path.abspath(args.launcher), work, starts)
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
        finally:
            for start in starts:
                start.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
