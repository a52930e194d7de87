"""4 x 4 matrices (row-major nested lists, column vectors) and unit quaternions
(w, x, y, z) for the model generator."""

import math


def identity():
    return [[1.0 if r == c else 0.0 for c in range(4)] for r in range(4)]


def multiply(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def translation(t):
    m = identity()
    m[0][3], m[1][3], m[2][3] = float(t[0]), float(t[1]), float(t[2])
    return m


def scaling(s):
    m = identity()
    m[0][0], m[1][1], m[2][2] = float(s[0]), float(s[1]), float(s[2])
    return m


def quaternion(axis, degrees):
    """The rotation of degrees about axis, as (w, x, y, z)."""
    length = math.sqrt(sum(c * c for c in axis))
    half = math.radians(degrees) / 2.0
    s = math.sin(half) / length
    return (math.cos(half), axis[0] * s, axis[1] * s, axis[2] * s)


def rotation(q):
    w, x, y, z = q
    return [
        [1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), 0.0],
        [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), 0.0],
        [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), 0.0],
        [0.0, 0.0, 0.0, 1.0],
    ]


def compose(position, orientation, scale):
    """translate x rotate x scale."""
    return multiply(multiply(translation(position), rotation(orientation)), scaling(scale))


def inverse_rigid_uniform(m):
    """The inverse of a rotation with uniform scale followed by a translation."""
    scale2 = m[0][0] ** 2 + m[1][0] ** 2 + m[2][0] ** 2
    inv = identity()
    for r in range(3):
        for c in range(3):
            inv[r][c] = m[c][r] / scale2
    for r in range(3):
        inv[r][3] = -sum(inv[r][k] * m[k][3] for k in range(3))
    return inv


def transform_point(m, p):
    return tuple(m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3] for r in range(3))


def clean(value):
    """Rounds away the dust of sines and cosines so that files stay readable and
    exact values (0, 1, 0.5) are written exactly."""
    rounded = round(value, 9)
    if rounded == 0.0:
        return 0.0
    return rounded
