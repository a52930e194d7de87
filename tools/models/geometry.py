"""Triangle meshes built from a few shapes: boxes and extruded outlines.

Everything is plain floats and tuples, so that the same input always writes the
same file. Triangles wind counter-clockwise seen from the side their normal
points to.
"""

import math


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


# A quad's side shorter than this shows that share of the texture, from its
# middle: the whole texture squeezed across a sliver of a face gives texture
# coordinates that change so fast that a software rasteriser's anisotropic
# filter spends seconds on one draw when the face is seen edge-on.
TEXTURE_SPAN = 0.1


def _texture_share(a, b):
    side = _sub(b, a)
    return min(1.0, math.sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]) / TEXTURE_SPAN)


def _normalise(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    if length == 0.0:
        return (0.0, 0.0, 0.0)
    return (v[0] / length, v[1] / length, v[2] / length)


class Mesh:
    """A triangle mesh: one position, normal and texture coordinate per vertex,
    three vertex indices per triangle, and optionally the bones that move each
    vertex."""

    def __init__(self, name):
        self.name = name
        self.positions = []
        self.normals = []
        self.uvs = []
        self.triangles = []
        # One list of (bone name, weight) per vertex; None for a static mesh.
        self.weights = None

    def add_vertex(self, position, normal, uv):
        self.positions.append(tuple(float(c) for c in position))
        self.normals.append(tuple(float(c) for c in normal))
        self.uvs.append(tuple(float(c) for c in uv))
        return len(self.positions) - 1

    def add_quad(self, corners, uvs=None):
        """A flat quad from four corners in counter-clockwise order seen from its
        front; the normal comes from the winding. Without texture coordinates
        the quad shows the whole texture, less on a side shorter than TEXTURE_SPAN."""
        if uvs is None:
            across = _texture_share(corners[0], corners[3]) / 2.0
            up = _texture_share(corners[0], corners[1]) / 2.0
            uvs = ((0.5 - across, 0.5 - up), (0.5 - across, 0.5 + up), (0.5 + across, 0.5 + up), (0.5 + across, 0.5 - up))
        normal = _normalise(_cross(_sub(corners[1], corners[0]), _sub(corners[2], corners[0])))
        first = [self.add_vertex(c, normal, uv) for c, uv in zip(corners, uvs)]
        self.triangles.append((first[0], first[1], first[2]))
        self.triangles.append((first[2], first[3], first[0]))

    def add_polygon(self, corners, normal, uvs):
        """A flat simple polygon (corners counter-clockwise seen from the normal's
        side), cut into triangles by ear clipping."""
        indices = [self.add_vertex(c, normal, uv) for c, uv in zip(corners, uvs)]
        for a, b, c in _ear_clip(corners, normal):
            self.triangles.append((indices[a], indices[b], indices[c]))

    def extend(self, other):
        offset = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs
        self.triangles += [(a + offset, b + offset, c + offset) for a, b, c in other.triangles]
        if self.weights is not None or other.weights is not None:
            mine = self.weights if self.weights is not None else [[] for _ in range(offset)]
            theirs = other.weights if other.weights is not None else [[] for _ in other.positions]
            self.weights = mine + theirs
        return self

    def fitted_uvs(self, low, high):
        """Moves texture coordinates from the unit square into the rectangle
        low..high: the part of a shared texture that this piece is painted with."""
        self.uvs = [(low[0] + u * (high[0] - low[0]), low[1] + v * (high[1] - low[1])) for u, v in self.uvs]
        return self

    def translated(self, offset):
        self.positions = [(p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]) for p in self.positions]
        return self

    def transformed(self, matrix):
        """Moves positions by a rigid 4 x 4 matrix (rows of column vectors) and
        turns normals with it."""
        def apply(v, w):
            return tuple(sum(matrix[r][c] * (v[c] if c < 3 else w) for c in range(4)) for r in range(3))
        self.positions = [apply(p, 1.0) for p in self.positions]
        self.normals = [_normalise(apply(n, 0.0)) for n in self.normals]
        return self

    def bind(self, bone_name, weight=1.0, vertices=None):
        """Adds a bone's weight to the given vertices (all when None)."""
        if self.weights is None:
            self.weights = [[] for _ in self.positions]
        for index in (range(len(self.positions)) if vertices is None else vertices):
            self.weights[index].append((bone_name, float(weight)))
        return self

    def bind_where(self, bone_name, test, weight=1.0):
        """Adds a bone's weight to every vertex whose position passes test."""
        return self.bind(bone_name, weight, [i for i, p in enumerate(self.positions) if test(p)])


def box(name, centre, half):
    """An axis-aligned box: 24 vertices, 12 triangles, outward normals."""
    cx, cy, cz = centre
    a, b, c = half
    mesh = Mesh(name)
    faces = [
        [(-a, b, c), (-a, -b, c), (a, -b, c), (a, b, c)],        # +z
        [(a, b, c), (a, -b, c), (a, -b, -c), (a, b, -c)],        # +x
        [(a, b, -c), (a, -b, -c), (-a, -b, -c), (-a, b, -c)],    # -z
        [(-a, b, -c), (-a, -b, -c), (-a, -b, c), (-a, b, c)],    # -x
        [(-a, b, -c), (-a, b, c), (a, b, c), (a, b, -c)],        # +y
        [(-a, -b, c), (-a, -b, -c), (a, -b, -c), (a, -b, c)],    # -y
    ]
    for face in faces:
        mesh.add_quad([(x + cx, y + cy, z + cz) for x, y, z in face])
    return mesh


def quad(name, corners):
    """One single-sided quad (counter-clockwise seen from its front)."""
    mesh = Mesh(name)
    mesh.add_quad(corners)
    return mesh


def extrusion(name, outline, z_back, z_front, caps=True):
    """A prism: a simple outline in the xy plane (counter-clockwise seen from +z)
    swept from z_back to z_front, with side walls and, when caps, both ends."""
    mesh = Mesh(name)
    count = len(outline)
    xs = [p[0] for p in outline]
    ys = [p[1] for p in outline]
    low_x, high_x, low_y, high_y = min(xs), max(xs), min(ys), max(ys)

    def uv(p):
        return ((p[0] - low_x) / ((high_x - low_x) or 1.0), (high_y - p[1]) / ((high_y - low_y) or 1.0))

    for i in range(count):
        p, q = outline[i], outline[(i + 1) % count]
        mesh.add_quad([(p[0], p[1], z_front), (p[0], p[1], z_back), (q[0], q[1], z_back), (q[0], q[1], z_front)])
    if caps:
        front = [(p[0], p[1], z_front) for p in outline]
        mesh.add_polygon(front, (0.0, 0.0, 1.0), [uv(p) for p in outline])
        back = [(p[0], p[1], z_back) for p in reversed(outline)]
        mesh.add_polygon(back, (0.0, 0.0, -1.0), [uv(p) for p in reversed(outline)])
    return mesh


def regular_polygon(sides, radius, centre=(0.0, 0.0), turn=0.0):
    """Corners of a regular polygon, counter-clockwise, for extrusions."""
    return [(centre[0] + radius * math.cos(turn + 2 * math.pi * i / sides),
             centre[1] + radius * math.sin(turn + 2 * math.pi * i / sides)) for i in range(sides)]


def merged(name, *meshes):
    """One mesh holding all the given ones."""
    mesh = Mesh(name)
    for part in meshes:
        mesh.extend(part)
    return mesh


def _ear_clip(corners, normal):
    """Triangles of a simple polygon as corner index triples."""
    # Project onto the plane's two axes that the normal leaves most room in.
    axis = max(range(3), key=lambda i: abs(normal[i]))
    u, v = [(1, 2), (2, 0), (0, 1)][axis]
    flip = normal[axis] < 0
    points = [(c[u], c[v]) for c in corners]
    if flip:
        points = [(x, -y) for x, y in points]

    def area2(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])

    def inside(p, a, b, c):
        return area2(a, b, p) >= 0 and area2(b, c, p) >= 0 and area2(c, a, p) >= 0

    remaining = list(range(len(points)))
    triangles = []
    guard = 0
    while len(remaining) > 3 and guard < 10000:
        guard += 1
        for k in range(len(remaining)):
            i0, i1, i2 = remaining[k - 1], remaining[k], remaining[(k + 1) % len(remaining)]
            a, b, c = points[i0], points[i1], points[i2]
            if area2(a, b, c) <= 0:
                continue
            if any(inside(points[j], a, b, c) for j in remaining if j not in (i0, i1, i2)):
                continue
            triangles.append((i0, i1, i2))
            remaining.pop(k)
            break
        else:
            raise ValueError("outline is not a simple counter-clockwise polygon")
    triangles.append(tuple(remaining))
    return triangles
