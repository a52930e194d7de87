#!/usr/bin/env python3
"""Writes a set of generated COLLADA models into a folder.

    generate.py SET OUTPUT_FOLDER
    generate.py --list SET        (the files the set writes, one a line)

SET names a module of model definitions (test_models); each writes the files of
its MODELS table. The output is the same, byte for byte, on every run.
"""

import importlib
import os
import sys

# Nothing generated lands in the source tree, not even Python's byte code.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import collada  # noqa: E402


def main(arguments):
    if len(arguments) != 2:
        sys.stderr.write(__doc__)
        return 2
    if arguments[0] == "--list":
        for relative in sorted(importlib.import_module(arguments[1]).MODELS):
            print(relative)
        return 0
    set_name, output = arguments
    models = importlib.import_module(set_name).MODELS
    for relative, build in sorted(models.items()):
        path = os.path.join(output, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        collada.write(build(), path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
