#!/usr/bin/env python3
"""Runs a data generator twice into fresh folders and fails unless both runs
wrote the same files byte for byte.

    check_determinism.py GENERATOR [ARGUMENT...]

The output folder is appended to the generator's arguments."""

import filecmp
import os
import subprocess
import sys
import tempfile


def run(command, folder):
    subprocess.run([sys.executable, "-B"] + command + [folder], check=True)
    found = []
    for root, _, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, name), folder) for name in files]
    return sorted(found)


def main(command):
    if not command:
        sys.stderr.write(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
        written = run(command, first)
        if not written or written != run(command, second):
            print("the two runs wrote different file lists")
            return 1
        _, mismatch, errors = filecmp.cmpfiles(first, second, written, shallow=False)
        if mismatch or errors:
            print("files that differ between runs: %s" % ", ".join(mismatch + errors))
            return 1
    print("%d files, identical on both runs" % len(written))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
