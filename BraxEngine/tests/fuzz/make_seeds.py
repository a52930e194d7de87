#!/usr/bin/env python3
"""Writes the seed corpus of the model loading fuzzer.

    make_seeds.py OUTPUT_FOLDER MODEL_FOLDER...

Every .dae under the model folders (the generator's game and test models), and
edits of skinned-two-takes.dae that the engine's tests make (each a file the
importer would not survive, or one it reads safely), become one seed for each
way the fuzzer packs its bytes. Zip archives of the models become seeds of
the raw .zae kind, so that the archive itself is mutated too.
"""

import io
import os
import sys
import zipfile

# The first byte of an input: the order of ColladaFuzzInput::Packaging. The
# importer's binary format and DirectX text (7 and 8) are written by
# exported_model_seeds.
PLAIN, RAW_ARCHIVE, STORED, DEFLATED, STORED_MANIFEST, DEFLATED_MANIFEST, NO_EXTENSION = range(7)
PACKAGINGS = range(7)

MANIFEST = b'<?xml version="1.0" encoding="utf-8"?>\n<dae_root>model.dae</dae_root>\n'

MARKER_GEOMETRY = b'<instance_geometry url="#Marker-mesh"/>'
SELF_INSTANCE = b'<instance_node url="#Marker"/>'
SCENES = b'<library_visual_scenes>'
CHAIN_START = b'<instance_node url="#Link0"/>'
MARKER_NODE = b'<node id="Marker"'
LAST_WEIGHT = b'1 71</v>'
# Past the XML readers' nesting limit of 1,024, short of the fuzzer's input length.
DEEP = 1100


def instance_chain(length):
    nodes = b"<library_nodes>"
    for index in range(length):
        nodes += b'<node id="Link%d">' % index
        if index + 1 < length:
            nodes += b'<instance_node url="#Link%d"/>' % (index + 1)
        nodes += b"</node>"
    return nodes + b"</library_nodes>"


# Each edit replaces the first occurrence of each of its lines.
EDITS = {
    "as-it-is": [],
    "nested-too-deep": [(MARKER_GEOMETRY, b"<node>" * DEEP + b"</node>" * DEEP)],
    "nested-to-the-limit": [(MARKER_GEOMETRY, b"<node>" * 1020 + MARKER_GEOMETRY + b"</node>" * 1020)],
    "self-instance": [(MARKER_GEOMETRY, MARKER_GEOMETRY + SELF_INSTANCE)],
    "mutual-instances": [(MARKER_NODE, b'<node id="A"><instance_node url="#B"/></node>'
                                       b'<node id="B"><instance_node url="#A"/></node>' + MARKER_NODE)],
    "weight-past-source": [(LAST_WEIGHT, b"1 72</v>")],
    "joint-past-source": [(LAST_WEIGHT, b"2 71</v>")],
    "skin-source-cycle": [(b'<skin source="#Column-mesh">', b'<skin source="#Column-skin">')],
    "doctype-nesting": [(b"<COLLADA", b'<!DOCTYPE x [ "[" ]><COLLADA'),
                        (b"</COLLADA>", b"</COLLADA> ]>"),
                        (MARKER_GEOMETRY, b"<node>" * DEEP + b"</node>" * DEEP)],
    "instance-chain-reached": [(SCENES, instance_chain(DEEP) + SCENES), (MARKER_GEOMETRY, CHAIN_START)],
    "instance-chain-unreached": [(SCENES, instance_chain(DEEP) + SCENES)],
    "library-node-named-like-instancer": [(MARKER_GEOMETRY, MARKER_GEOMETRY + SELF_INSTANCE),
                                          (SCENES, b'<library_nodes><node id="Marker"/></library_nodes>' + SCENES)],
}


def edit(text, changes):
    for line, replacement in changes:
        if line not in text:
            raise SystemExit("make_seeds.py: the test model no longer holds %r" % line)
        text = text.replace(line, replacement, 1)
    return text


def archive(entries, method):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as out:
        for name, data in entries:
            out.writestr(zipfile.ZipInfo(name, (1980, 1, 1, 0, 0, 0)), data, compress_type=method)
    return buffer.getvalue()


def write(folder, name, packaging, data):
    with open(os.path.join(folder, "%d-%s" % (packaging, name)), "wb") as out:
        out.write(bytes([packaging]) + data)


def main(arguments):
    if len(arguments) < 2:
        sys.stderr.write(__doc__)
        return 2
    output, model_folders = arguments[0], arguments[1:]
    os.makedirs(output, exist_ok=True)
    documents = {}
    for folder in model_folders:
        for parent, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(".dae"):
                    with open(os.path.join(parent, name), "rb") as model:
                        documents[name[:-4]] = model.read()
    if "skinned-two-takes" not in documents:
        raise SystemExit("make_seeds.py: skinned-two-takes.dae is not among the models")
    for name, changes in EDITS.items():
        documents["skinned-" + name] = edit(documents["skinned-two-takes"], changes)

    for name, document in sorted(documents.items()):
        for packaging in PACKAGINGS:
            write(output, name, packaging, document)

    # Archives whose structure the raw kind mutates: with and without a
    # manifest, a manifest naming a missing entry, one without <dae_root>,
    # and two documents in one archive.
    model = documents["skinned-two-takes"]
    static = documents.get("static-two-meshes", model)
    archives = {
        "zip-stored": [("model.dae", model)],
        "zip-manifest": [("manifest.xml", MANIFEST), ("model.dae", model)],
        "zip-manifest-missing-entry": [("manifest.xml", MANIFEST.replace(b"model.dae", b"other.dae")),
                                       ("model.dae", model)],
        "zip-manifest-without-root": [("manifest.xml", b"<manifest/>"), ("model.dae", model)],
        "zip-two-documents": [("a.dae", static), ("b.dae", model)],
        "zip-folder-entry": [("models/model.dae", model)],
    }
    for name, entries in sorted(archives.items()):
        write(output, name, RAW_ARCHIVE, archive(entries, zipfile.ZIP_STORED))
        write(output, name + "-deflated", RAW_ARCHIVE, archive(entries, zipfile.ZIP_DEFLATED))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
