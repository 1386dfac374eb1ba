#!/usr/bin/env python3
"""The Debian package, checked as a user's system would take it.

    package.py --build DIR --version V   makes the package from the build DIR
                                         with CPack (into a temporary folder)
                                         and checks it
    package.py --deb FILE [--version V]  checks a package made already

Checked: the file's name, the control fields (the libraries the program
links and the fonts, no development package or build tool), the exact file
list (nothing under /etc, no configuration files), the menu entry, the
metainfo and lintian's errors; and the launcher of the unpacked tree starts a
new collection with the shipped files it finds beside itself.
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

FILES = {
    "usr/bin/kelvra",
    "usr/bin/kelvra-videos",
    "usr/share/applications/kelvra-videos.desktop",
    "usr/share/doc/kelvra-videos/changelog.gz",
    "usr/share/doc/kelvra-videos/copyright",
    "usr/share/icons/hicolor/scalable/apps/kelvra-videos.svg",
    "usr/share/kelvra-videos/Kelvra2.Hlp",
    "usr/share/kelvra-videos/PRODUCTS.TXT",
    "usr/share/man/man1/kelvra.1.gz",
    "usr/share/man/man1/kelvra-videos.1.gz",
    "usr/share/metainfo/kelvra-videos.metainfo.xml",
} | {f"usr/share/icons/hicolor/{n}x{n}/apps/kelvra-videos.png" for n in (16, 24, 32, 48, 64, 128, 256)}

# The runtime libraries the program links, as their packages are named.
LINKED = ["libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6", "libsqlite3-0", "libicu72"]
BUILD_TOOLS = {"cmake", "ninja-build", "g++", "gcc", "make", "pkg-config", "qt6-base-dev-tools", "googletest"}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)


def make_package(build, folder):
    done = run("cpack", "-G", "DEB", "-B", folder, cwd=build)
    check(done.returncode == 0, "cpack failed:\n" + done.stdout + done.stderr)
    debs = glob.glob(os.path.join(folder, "*.deb"))
    check(len(debs) == 1, f"cpack made {debs}")
    return debs[0]


def check_control(deb, version):
    fields = run("dpkg-deb", "-f", deb).stdout
    field = lambda name: (re.search(rf"^{name}: (.*)$", fields, re.M) or [None, ""])[1]
    arch = run("dpkg", "--print-architecture").stdout.strip()
    check(field("Package") == "kelvra-videos", "Package: " + field("Package"))
    if version:
        check(field("Version") == version, f"Version {field('Version')}, not {version}")
    check(os.path.basename(deb) == f"kelvra-videos_{field('Version')}_{arch}.deb", "file name " + deb)
    check(field("Architecture") == arch, "Architecture: " + field("Architecture"))
    for name in ("Maintainer", "Section", "Priority", "Homepage", "Description"):
        check(field(name), f"no {name} field")
    depends = [d.strip().split(" ")[0] for d in field("Depends").split(",")]
    for needed in LINKED + ["fonts-liberation"]:
        check(needed in depends, f"Depends lacks {needed}: {depends}")
    unwanted = [d for d in depends if d.endswith("-dev") or d in BUILD_TOOLS]
    check(not unwanted, f"Depends names build packages: {unwanted}")
    control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", deb], capture_output=True, timeout=60).stdout
    listing = subprocess.run(["tar", "-t"], input=control, capture_output=True, timeout=60).stdout.decode()
    names = {n.lstrip("./") for n in listing.split()}
    check("conffiles" not in names, "the package ships configuration files")
    check(not names & {"preinst", "postinst", "prerm", "postrm"}, f"maintainer scripts: {sorted(names)}")


def check_files(deb):
    entries = run("dpkg-deb", "-c", deb).stdout.splitlines()
    files, modes = set(), {}
    for entry in entries:
        parts = entry.split()
        mode, path = parts[0], parts[5].lstrip("./")
        if not mode.startswith("d"):
            files.add(path)
            modes[path] = mode
    check(files == FILES, f"files missing: {sorted(FILES - files)}, files not expected: {sorted(files - FILES)}")
    for program in ("usr/bin/kelvra", "usr/bin/kelvra-videos"):
        check(modes[program] == "-rwxr-xr-x", f"{program} has mode {modes[program]}")
    check(not any(p.startswith("etc/") for p in files), "files under /etc")


def check_tools(deb, tree):
    desktop = run("desktop-file-validate", os.path.join(tree, "usr/share/applications/kelvra-videos.desktop"))
    check(desktop.returncode == 0 and not desktop.stdout.strip(), "desktop-file-validate:\n" + desktop.stdout)
    metainfo = run("appstreamcli", "validate", "--no-net", os.path.join(tree, "usr/share/metainfo/kelvra-videos.metainfo.xml"))
    check(metainfo.returncode == 0, "appstreamcli validate:\n" + metainfo.stdout + metainfo.stderr)
    lintian = run("lintian", "--fail-on", "error", deb)
    check(lintian.returncode == 0, "lintian:\n" + lintian.stdout + lintian.stderr)


def check_launcher(tree):
    done = run(sys.executable, os.path.join(HERE, "launcher.py"), "new-collection", "--launcher",
               os.path.join(tree, "usr/bin/kelvra-videos"))
    check(done.returncode == 0, "the unpacked launcher:\n" + done.stdout + done.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", help="the build to make the package from")
    parser.add_argument("--deb", help="a package made already")
    parser.add_argument("--version", help="the version the package must carry")
    args = parser.parse_args()
    if bool(args.build) == bool(args.deb):
        parser.error("give --build or --deb")
    with tempfile.TemporaryDirectory(prefix="kelvra-package-") as work:
        try:
            deb = os.path.abspath(args.deb) if args.deb else make_package(os.path.abspath(args.build), work)
            check_control(deb, args.version)
            check_files(deb)
            tree = os.path.join(work, "tree")
            check(run("dpkg-deb", "-x", deb, tree).returncode == 0, "dpkg-deb -x failed")
            check_tools(deb, tree)
            check_launcher(tree)
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
