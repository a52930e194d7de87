"""Writes a model (meshes, an optional skeleton and animations) as a COLLADA 1.4.1
document that the engine's importer reads.

Conventions the importer relies on:
- y is up (Y_UP, metres), so the importer leaves the scene unturned;
- every node's id, name and sid are the same text, so bones, skin joints and
  animation channels all name the same node;
- skinned meshes hang under the scene root with an identity transform and an
  identity bind shape, so their positions are the model's rest pose;
- the importer turns every bone offset 90 degrees about +x before use, so the
  inverse bind matrices are written turned -90 degrees about +x to cancel it;
- each take's channels share the take's key times, and each take is one
  animation clip; takes follow one another in the order given.
"""

from xml.sax.saxutils import escape

from transforms import clean, compose, identity, inverse_rigid_uniform, multiply, quaternion, rotation

# Cancels the importer's quarter turn of bone offsets.
_UNDO_OFFSET_TURN = rotation(quaternion((1, 0, 0), -90))


def _number(value):
    value = clean(value)
    return str(int(value)) if value == int(value) else repr(value)


def _floats(values):
    return " ".join(_number(v) for v in values)


def _matrix(m):
    return _floats([m[r][c] for r in range(4) for c in range(4)])


class Model:
    def __init__(self, name):
        self.name = name
        self.meshes = []
        self.skeleton = None
        self.animations = []
        # Seconds by which each take's keys are delayed in the file. The engine
        # lays takes end to end on one timeline; a take that starts exactly
        # where the previous one ends would share its first key frame with the
        # previous take's last, and the engine's playback counts the time from
        # the key frame before a range's first: a small lead keeps every take's
        # key frames apart and that first step short.
        self.take_lead = 0.0

    def key_frame_ranges(self):
        """{take name: (first, last)} key-frame indices on the engine's timeline,
        for takes whose key frames never coincide (take_lead > 0)."""
        ranges = {}
        first = 0
        for take in self.animations:
            ranges[take.name] = (first, first + len(take.keys) - 1)
            first += len(take.keys)
        return ranges

    def add_mesh(self, mesh):
        self.meshes.append(mesh)
        return mesh

    def check(self):
        names = [m.name for m in self.meshes]
        if len(set(names)) != len(names):
            raise ValueError("%s: mesh names repeat" % self.name)
        for mesh in self.meshes:
            if mesh.weights is None:
                continue
            if self.skeleton is None:
                raise ValueError("%s: mesh %s has weights but the model has no skeleton" % (self.name, mesh.name))
            for index, weights in enumerate(mesh.weights):
                if not weights:
                    raise ValueError("%s: vertex %d of %s has no bone" % (self.name, index, mesh.name))
                for bone, _ in weights:
                    if self.skeleton.find(bone) is None:
                        raise ValueError("%s: mesh %s names unknown bone %s" % (self.name, mesh.name, bone))
        for animation in self.animations:
            for bone in animation.bones():
                if self.skeleton is None or self.skeleton.find(bone) is None:
                    raise ValueError("%s: animation %s moves unknown bone %s" % (self.name, animation.name, bone))


def write(model, path):
    model.check()
    text = "\n".join(_document(model)) + "\n"
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def _document(model):
    yield '<?xml version="1.0" encoding="utf-8"?>'
    yield '<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">'
    yield "  <asset>"
    yield "    <contributor><authoring_tool>Vantrel model generator</authoring_tool></contributor>"
    # Fixed dates keep the output byte-identical from run to run.
    yield "    <created>2000-01-01T00:00:00Z</created>"
    yield "    <modified>2000-01-01T00:00:00Z</modified>"
    yield '    <unit name="meter" meter="1"/>'
    yield "    <up_axis>Y_UP</up_axis>"
    yield "  </asset>"
    yield from _geometries(model)
    yield from _controllers(model)
    yield from _animations(model)
    yield from _visual_scene(model)
    yield '  <scene><instance_visual_scene url="#Scene"/></scene>'
    yield "</COLLADA>"


def _source(source_id, values, stride, params, kind="float"):
    array = "float_array" if kind == "float" else "Name_array"
    count = len(values)
    text = _floats(values) if kind == "float" else " ".join(values)
    yield '        <source id="%s">' % source_id
    yield '          <%s id="%s-array" count="%d">%s</%s>' % (array, source_id, count, text, array)
    yield '          <technique_common><accessor source="#%s-array" count="%d" stride="%d">' % (
        source_id, count // stride, stride)
    for name, type_name in params:
        yield '            <param name="%s" type="%s"/>' % (name, type_name)
    yield "          </accessor></technique_common>"
    yield "        </source>"


def _geometries(model):
    yield "  <library_geometries>"
    for mesh in model.meshes:
        gid = mesh.name + "-mesh"
        yield '    <geometry id="%s" name="%s">' % (escape(gid), escape(mesh.name))
        yield "      <mesh>"
        yield from _source(gid + "-positions", [c for p in mesh.positions for c in p], 3,
                           [("X", "float"), ("Y", "float"), ("Z", "float")])
        yield from _source(gid + "-normals", [c for n in mesh.normals for c in n], 3,
                           [("X", "float"), ("Y", "float"), ("Z", "float")])
        # Written as the engine reads them, v running down the image: the
        # importer passes texture coordinates through unchanged.
        yield from _source(gid + "-uvs", [c for u in mesh.uvs for c in u], 2,
                           [("S", "float"), ("T", "float")])
        yield '        <vertices id="%s-vertices"><input semantic="POSITION" source="#%s-positions"/></vertices>' % (
            gid, gid)
        yield '        <triangles count="%d">' % len(mesh.triangles)
        yield '          <input semantic="VERTEX" source="#%s-vertices" offset="0"/>' % gid
        yield '          <input semantic="NORMAL" source="#%s-normals" offset="0"/>' % gid
        yield '          <input semantic="TEXCOORD" source="#%s-uvs" offset="0" set="0"/>' % gid
        yield "          <p>%s</p>" % " ".join(str(i) for t in mesh.triangles for i in t)
        yield "        </triangles>"
        yield "      </mesh>"
        yield "    </geometry>"
    yield "  </library_geometries>"


def _controllers(model):
    skinned = [m for m in model.meshes if m.weights is not None]
    if not skinned:
        return
    yield "  <library_controllers>"
    for mesh in skinned:
        cid = mesh.name + "-skin"
        joints = []
        for weights in mesh.weights:
            for bone, _ in weights:
                if bone not in joints:
                    joints.append(bone)
        # Joints in skeleton order, so that the file does not depend on vertex order.
        joints = [b.name for b in model.skeleton.bones if b.name in joints]
        inverse_binds = []
        for joint in joints:
            bind = multiply(inverse_rigid_uniform(model.skeleton.world(joint)), _UNDO_OFFSET_TURN)
            inverse_binds += [bind[r][c] for r in range(4) for c in range(4)]
        weight_values = []
        counts = []
        pairs = []
        for weights in mesh.weights:
            counts.append(str(len(weights)))
            for bone, weight in weights:
                pairs.append("%d %d" % (joints.index(bone), len(weight_values)))
                weight_values.append(weight)
        yield '    <controller id="%s" name="%s">' % (escape(cid), escape(cid))
        yield '      <skin source="#%s-mesh">' % escape(mesh.name)
        yield "        <bind_shape_matrix>%s</bind_shape_matrix>" % _matrix(identity())
        yield from _source(cid + "-joints", joints, 1, [("JOINT", "name")], kind="name")
        yield from _source(cid + "-bindposes", inverse_binds, 16, [("TRANSFORM", "float4x4")])
        yield from _source(cid + "-weights", weight_values, 1, [("WEIGHT", "float")])
        yield "        <joints>"
        yield '          <input semantic="JOINT" source="#%s-joints"/>' % cid
        yield '          <input semantic="INV_BIND_MATRIX" source="#%s-bindposes"/>' % cid
        yield "        </joints>"
        yield '        <vertex_weights count="%d">' % len(mesh.weights)
        yield '          <input semantic="JOINT" source="#%s-joints" offset="0"/>' % cid
        yield '          <input semantic="WEIGHT" source="#%s-weights" offset="1"/>' % cid
        yield "          <vcount>%s</vcount>" % " ".join(counts)
        yield "          <v>%s</v>" % " ".join(pairs)
        yield "        </vertex_weights>"
        yield "      </skin>"
        yield "    </controller>"
    yield "  </library_controllers>"


def _animations(model):
    if not model.animations:
        return
    skeleton = model.skeleton
    yield "  <library_animations>"
    clips = []
    for take in model.animations:
        ids = []
        # Every bone in every take, at every key: the channels of a take share
        # its key times, and no bone keeps a pose from another take.
        for bone in skeleton.bones:
            bone_name = bone.name
            aid = "%s-%s" % (take.name, bone_name)
            ids.append(aid)
            times = [model.take_lead + time for time, _ in take.keys]
            matrices = []
            for _, pose in take.keys:
                local = compose(*pose.get(bone_name, (bone.position, bone.orientation, bone.scale)))
                matrices += [local[r][c] for r in range(4) for c in range(4)]
            yield '    <animation id="%s" name="%s">' % (escape(aid), escape(aid))
            yield from _source(aid + "-input", times, 1, [("TIME", "float")])
            yield from _source(aid + "-output", matrices, 16, [("TRANSFORM", "float4x4")])
            yield from _source(aid + "-interpolation", ["LINEAR"] * len(times), 1,
                               [("INTERPOLATION", "name")], kind="name")
            yield '      <sampler id="%s-sampler">' % aid
            yield '        <input semantic="INPUT" source="#%s-input"/>' % aid
            yield '        <input semantic="OUTPUT" source="#%s-output"/>' % aid
            yield '        <input semantic="INTERPOLATION" source="#%s-interpolation"/>' % aid
            yield "      </sampler>"
            yield '      <channel source="#%s-sampler" target="%s/transform"/>' % (aid, escape(bone_name))
            yield "    </animation>"
        clips.append((take, ids))
    yield "  </library_animations>"
    yield "  <library_animation_clips>"
    for take, ids in clips:
        yield '    <animation_clip id="%s" name="%s" start="0" end="%s">' % (
            escape(take.name), escape(take.name), _floats([model.take_lead + take.duration()]))
        for aid in ids:
            yield '      <instance_animation url="#%s"/>' % escape(aid)
        yield "    </animation_clip>"
    yield "  </library_animation_clips>"


def _visual_scene(model):
    yield "  <library_visual_scenes>"
    yield '    <visual_scene id="Scene" name="Scene">'
    if model.skeleton is not None:
        root = model.skeleton.bones[0]
        yield from _bone_node(model.skeleton, root, "      ")
    for mesh in model.meshes:
        name = escape(mesh.name)
        yield '      <node id="%s" name="%s" sid="%s" type="NODE">' % (name, name, name)
        if mesh.weights is not None:
            yield '        <instance_controller url="#%s-skin">' % name
            yield "          <skeleton>#%s</skeleton>" % escape(model.skeleton.bones[0].name)
            yield "        </instance_controller>"
        else:
            yield '        <instance_geometry url="#%s-mesh"/>' % name
        yield "      </node>"
    yield "    </visual_scene>"
    yield "  </library_visual_scenes>"


def _bone_node(skeleton, bone, indent):
    name = escape(bone.name)
    yield '%s<node id="%s" name="%s" sid="%s" type="JOINT">' % (indent, name, name, name)
    yield '%s  <matrix sid="transform">%s</matrix>' % (indent, _matrix(compose(bone.position, bone.orientation,
                                                                                 bone.scale)))
    for child in skeleton.children(bone.name):
        yield from _bone_node(skeleton, child, indent + "  ")
    yield "%s</node>" % indent
