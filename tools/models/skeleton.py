"""Bones and key-framed animations for the model generator."""

from transforms import compose, multiply, identity


class Bone:
    """A joint: its rest pose relative to its parent."""

    def __init__(self, name, parent=None, position=(0, 0, 0), orientation=(1, 0, 0, 0), scale=(1, 1, 1)):
        self.name = name
        self.parent = parent
        self.position = tuple(float(c) for c in position)
        self.orientation = tuple(float(c) for c in orientation)
        self.scale = tuple(float(c) for c in scale)


class Skeleton:
    """Bones in parent-before-child order; the first bone is the root."""

    def __init__(self):
        self.bones = []

    def add(self, name, parent=None, position=(0, 0, 0), orientation=(1, 0, 0, 0), scale=(1, 1, 1)):
        if parent is not None and self.find(parent) is None:
            raise ValueError("bone %s: parent %s not defined before it" % (name, parent))
        if parent is None and self.bones:
            raise ValueError("bone %s: a skeleton has one root" % name)
        if self.find(name) is not None:
            raise ValueError("bone %s defined twice" % name)
        bone = Bone(name, parent, position, orientation, scale)
        self.bones.append(bone)
        return bone

    def find(self, name):
        for bone in self.bones:
            if bone.name == name:
                return bone
        return None

    def children(self, name):
        return [b for b in self.bones if b.parent == name]

    def world(self, name, pose=None):
        """A bone's transform in model space, from the rest pose or from a pose
        {bone name: (position, orientation, scale)} that overrides some bones."""
        bone = self.find(name)
        local = compose(*(pose[name] if pose and name in pose else (bone.position, bone.orientation, bone.scale)))
        if bone.parent is None:
            return local
        return multiply(self.world(bone.parent, pose), local)


class Animation:
    """A named take: key frames at times (seconds from the take's start), each
    posing every animated bone. All channels of a take share its key times."""

    def __init__(self, name):
        self.name = name
        self.keys = []  # (time, {bone: (position, orientation, scale)})

    def key(self, time, pose):
        if self.keys and time <= self.keys[-1][0]:
            raise ValueError("animation %s: key times must increase" % self.name)
        self.keys.append((float(time), dict(pose)))
        return self

    def bones(self):
        names = []
        for _, pose in self.keys:
            for name in pose:
                if name not in names:
                    names.append(name)
        return names

    def duration(self):
        return self.keys[-1][0] if self.keys else 0.0
