#!/usr/bin/env bash
# The generator on a disk without room must say why and exit non-zero: with
# no room for the new collection's files at all, and with room for a part of
# the videos only.
# Usage: generator_full_disk_test.sh PATH-TO-generate_collection
set -u
generator="$1"
failed=0
run() { # LIMIT-IN-KB COUNT EXPECTED-REASON
    local dir
    dir="$(mktemp -d)"
    # Writes past the file-size limit fail as on a full disk; the signal that
    # would end the process instead is ignored, as no full disk sends one.
    local out
    out="$( (trap '' XFSZ; ulimit -f "$1"; exec "$generator" "$dir" "$2") 2>&1 )"
    local rc=$?
    rm -rf "$dir"
    echo "limit ${1} KB, ${2} videos: exit $rc: $out"
    if [ "$rc" -eq 0 ] || ! grep -q "$3" <<<"$out"; then
        echo "FAILED: expected a non-zero exit and \"$3\"" >&2
        failed=1
    fi
}
run 0 10 'could not be written: the disk is full'
run 200 20000 'could not be added to K2TAB.*: database or disk is full'
exit $failed
