#!/usr/bin/env python3
"""Writes a COLLADA level of the kind a level editor exports: the game's
static models as library nodes, instanced many times over a floor of unique
geometry that brings the file to the size asked. It measures what a real
level costs the engine once the importer has read it (each instance is a
(node, mesh) pair that the engine builds).

    instanced_level.py MODEL_FOLDER INSTANCES MEGABYTES OUTPUT.dae [GROUP]

MODEL_FOLDER holds the game's models as tools/models/generate.py writes
them; skinned models (with controllers) are left out. The game's props are
small (about 40 vertices a mesh); with GROUP, each instance is a library node
of GROUP props side by side, for levels of larger props.
"""

import math
import os
import re
import sys


def geometries_of(path, prefix):
    """The model's <geometry> elements, every id prefixed, and their ids."""
    with open(path, encoding="utf-8") as model:
        text = model.read()
    if "<library_controllers" in text:
        return None
    match = re.search(r"<library_geometries>(.*?)</library_geometries>", text, re.S)
    if match is None:
        return None
    body = match.group(1)
    body = re.sub(r'\bid="([^"]+)"', lambda m: 'id="%s-%s"' % (prefix, m.group(1)), body)
    body = re.sub(r'\bname="([^"]+)"', lambda m: 'name="%s-%s"' % (prefix, m.group(1)), body)
    body = re.sub(r'(source|url)="#([^"]+)"', lambda m: '%s="#%s-%s"' % (m.group(1), prefix, m.group(2)), body)
    ids = re.findall(r'<geometry id="([^"]+)"', body)
    return body, ids


def floor(vertices_wanted):
    """A grid of quads with positions, normals and texture coordinates."""
    side = max(2, int(math.sqrt(vertices_wanted)))
    positions, normals, uvs, corners = [], [], [], []
    for row in range(side):
        for column in range(side):
            height = 0.25 * math.sin(column * 0.37) * math.cos(row * 0.23)
            positions.append("%.4f %.4f %.4f" % (column * 0.5, height, row * 0.5))
            normals.append("0 1 0")
            uvs.append("%.4f %.4f" % (column / 8.0, row / 8.0))
    for row in range(side - 1):
        for column in range(side - 1):
            a = row * side + column
            b, c, d = a + 1, a + side, a + side + 1
            corners += [a, c, b, b, c, d]
    count = side * side
    triangles = len(corners) // 3
    p = " ".join("%d %d %d" % (i, i, i) for i in corners)

    def source(name, values, stride, params):
        return ('<source id="floor-%s"><float_array id="floor-%s-array" count="%d">%s</float_array>'
                '<technique_common><accessor source="#floor-%s-array" count="%d" stride="%d">%s</accessor>'
                '</technique_common></source>\n' % (name, name, count * stride, " ".join(values), name, count,
                                                     stride, params))
    xyz = '<param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>'
    st = '<param name="S" type="float"/><param name="T" type="float"/>'
    return ('<geometry id="floor"><mesh>\n' + source("positions", positions, 3, xyz) +
            source("normals", normals, 3, xyz) + source("uvs", uvs, 2, st) +
            '<vertices id="floor-vertices"><input semantic="POSITION" source="#floor-positions"/></vertices>\n'
            '<triangles count="%d"><input semantic="VERTEX" source="#floor-vertices" offset="0"/>'
            '<input semantic="NORMAL" source="#floor-normals" offset="1"/>'
            '<input semantic="TEXCOORD" source="#floor-uvs" offset="2" set="0"/><p>%s</p></triangles>\n'
            '</mesh></geometry>\n' % (triangles, p))


def level(model_folder, instances, megabytes, group=1):
    geometries, props = [], []
    for index, name in enumerate(sorted(os.listdir(model_folder))):
        if not name.endswith(".dae"):
            continue
        found = geometries_of(os.path.join(model_folder, name), "m%d" % index)
        if found is None:
            continue
        body, ids = found
        geometries.append(body)
        prop = "prop%d" % len(props)
        props.append('<node id="%s" name="%s">%s</node>\n' % (
            prop, name[:-4], "".join('<instance_geometry url="#%s"/>' % i for i in ids)))
    count = len(props)
    kind = "group" if group > 1 else "prop"
    if group > 1:
        for index in range(count):
            props.append('<node id="group%d">%s</node>\n' % (index, "".join(
                '<node><translate>%d 0 0</translate><instance_node url="#prop%d"/></node>' % (
                    copy, (index + copy) % count) for copy in range(group))))
    nodes = []
    for index in range(instances):
        prop = index % count
        x, z, turn = (index * 7919) % 400 * 0.5, (index * 104729) % 400 * 0.5, (index * 37) % 360
        nodes.append('<node id="i%d"><translate>%.2f 0 %.2f</translate><rotate>0 1 0 %d</rotate>'
                     '<instance_node url="#%s%d"/></node>\n' % (index, x, z, turn, kind, prop))
    head = ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">\n'
            '<asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>\n')
    library_nodes = "<library_nodes>\n" + "".join(props) + "</library_nodes>\n"
    scene_tail = '<node id="Floor"><instance_geometry url="#floor"/></node>\n' + "".join(nodes)
    tail = ("<library_visual_scenes><visual_scene id=\"Scene\">\n" + scene_tail +
            "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#Scene\"/></scene>\n"
            "</COLLADA>\n")
    fixed = len(head) + len("".join(geometries)) + len(library_nodes) + len(tail) + 64
    # About 150 bytes of text for each floor vertex and its two triangles.
    floor_vertices = max(4, (megabytes * 1024 * 1024 - fixed) // 150)
    return (head + "<library_geometries>\n" + "".join(geometries) + floor(floor_vertices) +
            "</library_geometries>\n" + library_nodes + tail)


def main(arguments):
    if len(arguments) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    model_folder, instances, megabytes, output = arguments[:4]
    group = int(arguments[4]) if len(arguments) == 5 else 1
    with open(output, "w", encoding="utf-8") as out:
        out.write(level(model_folder, int(instances), float(megabytes), group))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
