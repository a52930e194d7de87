#!/usr/bin/env python3
"""Writes the game's textures: procedural PNG diffuse maps and the normal maps
of their relief, sized in powers of two.

    generate.py OUTPUT_FOLDER          (writes OUTPUT_FOLDER/textures/*.png)
    generate.py --list                 (the files it writes, one a line)

Every picture is a function of the pixel position and fixed seeds: the same
bytes on every run. A texture is described by two functions of (u, v) in
0..1, the models' texture coordinates (v runs down a wall): its colour and its
height; the normal map is the height's slope, encoded as RGB = normal x 0.5 +
0.5 with +z out of the surface.

The game flips every image vertically as it loads it, so a file's first row is
v = 1: the files are written bottom row first, and look upside down in a
viewer, so that the game shows each picture the way round it is drawn here.
"""

import math
import os
import struct
import sys
import zlib


# --- noise ----------------------------------------------------------------

def _hash(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(u, v, cells, seed):
    """Smooth noise that tiles over the unit square with `cells` cells a side."""
    x, y = u * cells, v * cells
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def corner(i, j):
        return _hash((x0 + i) % cells, (y0 + j) % cells, seed)

    top = corner(0, 0) + fx * (corner(1, 0) - corner(0, 0))
    bottom = corner(0, 1) + fx * (corner(1, 1) - corner(0, 1))
    return top + fy * (bottom - top)


def fractal(u, v, seed, octaves=4, cells=4):
    total, amplitude, norm = 0.0, 1.0, 0.0
    for octave in range(octaves):
        total += amplitude * value_noise(u, v, cells << octave, seed + octave)
        norm += amplitude
        amplitude *= 0.5
    return total / norm


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale(c, k):
    return tuple(x * k for x in c)


def clamp01(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


# --- patterns -------------------------------------------------------------

def grid_edge(u, v, columns, rows, width):
    """0 on a grid line, rising to 1 at `width` (in cell fractions) away from it."""
    fu, fv = (u * columns) % 1.0, (v * rows) % 1.0
    d = min(fu, 1 - fu, fv, 1 - fv)
    return clamp01(d / width)


def rivet(u, v, columns, rows, inset, radius):
    """Height of round rivets near each cell's corners (0 outside them)."""
    fu, fv = (u * columns) % 1.0, (v * rows) % 1.0
    best = 0.0
    for cu in (inset, 1 - inset):
        for cv in (inset, 1 - inset):
            d = math.hypot((fu - cu) / columns, (fv - cv) / rows)
            if d < radius:
                best = max(best, math.sqrt(1 - (d / radius) ** 2))
    return best


# --- the textures ---------------------------------------------------------

def wall(u, v):
    grime = fractal(u, v, 11)
    edge = grid_edge(u, v, 4, 2, 0.04)
    bolts = rivet(u, v, 4, 2, 0.06, 0.012)
    streak = fractal(u * 0.25, v, 17, octaves=3, cells=8) * (0.4 + 0.6 * v)
    base = mix((0.46, 0.48, 0.5), (0.3, 0.31, 0.3), grime)
    base = scale(base, 0.55 + 0.45 * edge)
    base = mix(base, (0.22, 0.2, 0.16), 0.5 * streak * streak)
    base = mix(base, (0.7, 0.7, 0.68), bolts)
    height = 0.6 * edge + 0.4 * bolts + 0.1 * grime
    return base, height


def door(u, v):
    edge = grid_edge(u, v, 1, 1, 0.08)
    stripe = 1.0 if ((u + v) * 8) % 1.0 < 0.5 else 0.0
    band = v > 0.85
    grime = fractal(u, v, 23)
    base = mix((0.35, 0.38, 0.42), (0.25, 0.27, 0.3), grime)
    if band:
        base = mix((0.85, 0.7, 0.1), (0.08, 0.08, 0.08), stripe)
    base = scale(base, 0.6 + 0.4 * edge)
    bolts = rivet(u, v, 1, 1, 0.04, 0.02)
    base = mix(base, (0.75, 0.75, 0.72), bolts)
    return base, 0.6 * edge + 0.4 * bolts


def floor(u, v):
    edge = grid_edge(u, v, 4, 4, 0.03)
    tile = _hash(int(u * 4), int(v * 4), 31)
    grime = fractal(u, v, 37)
    base = mix((0.42, 0.4, 0.36), (0.3, 0.29, 0.27), 0.5 * tile + 0.5 * grime)
    base = scale(base, 0.45 + 0.55 * edge)
    return base, edge * (0.8 + 0.2 * grime)


def ceiling(u, v):
    edge = grid_edge(u, v, 2, 2, 0.03)
    fu, fv = (u * 2) % 1.0, (v * 2) % 1.0
    vent = 0.35 < fu < 0.65 and 0.35 < fv < 0.65 and (fv * 20) % 1.0 < 0.5
    grime = fractal(u, v, 41)
    base = mix((0.6, 0.6, 0.58), (0.45, 0.45, 0.44), grime)
    if vent:
        base = (0.08, 0.08, 0.08)
    base = scale(base, 0.6 + 0.4 * edge)
    return base, 0.5 * edge + (0.0 if vent else 0.3)


def lightling(u, v):
    skin = fractal(u, v, 53, octaves=5)
    veins = abs(fractal(u, v, 59, octaves=3, cells=6) - 0.5)
    glow = clamp01(1.0 - veins * 14.0)
    base = mix((0.06, 0.07, 0.1), (0.12, 0.14, 0.2), skin)
    base = mix(base, (0.35, 0.9, 1.0), glow)
    return base, 0.5 * skin - 0.3 * glow


def gun_metal(seed, tint):
    def texture(u, v):
        brushed = fractal(u * 0.1, v, seed, octaves=3, cells=16)
        grip = v > 0.6 and ((u * 40) % 1.0 < 0.5) != ((v * 40) % 1.0 < 0.5)
        base = mix((0.16, 0.17, 0.19), tint, 0.3 * brushed)
        if grip:
            base = scale(base, 0.55)
        edge = grid_edge(u, v, 2, 3, 0.05)
        return scale(base, 0.7 + 0.3 * edge), 0.3 * edge + (0.2 if grip else 0.0) + 0.1 * brushed
    return texture


def hand(u, v):
    skin = fractal(u, v, 71)
    seam = grid_edge(u, v, 3, 1, 0.02)
    base = mix((0.18, 0.2, 0.16), (0.26, 0.28, 0.22), skin)  # a field glove
    return scale(base, 0.75 + 0.25 * seam), 0.4 * seam + 0.2 * skin


def side_by_side(left, right):
    """Two pictures in one texture, each in half its width: for a model that
    the game gives one material but that shows two surfaces (the rifle and the
    hand holding it; the model generator maps each piece into its half)."""
    def texture(u, v):
        return left(u * 2.0, v) if u < 0.5 else right(u * 2.0 - 1.0, v)
    return texture


def flashlight(u, v):
    ribs = 0.5 + 0.5 * math.sin(v * 2 * math.pi * 24)
    base = mix((0.12, 0.12, 0.13), (0.22, 0.22, 0.24), ribs)
    return base, 0.3 * ribs


def label_box(body, label, mark):
    """A case with a printed label in its middle and a mark on the label."""
    def texture(u, v):
        grime = fractal(u, v, 83)
        edge = grid_edge(u, v, 1, 1, 0.06)
        base = scale(mix(body, scale(body, 0.7), grime), 0.7 + 0.3 * edge)
        on_label = 0.2 < u < 0.8 and 0.3 < v < 0.7
        if on_label:
            base = label
            if mark(u, v):
                base = (0.1, 0.1, 0.1) if label[0] > 0.5 and label[1] > 0.5 else (0.95, 0.95, 0.9)
        return base, 0.5 * edge + (0.1 if on_label else 0.0)
    return texture


def red_cross(u, v):
    return (abs(u - 0.5) < 0.06 and abs(v - 0.5) < 0.16) or (abs(u - 0.5) < 0.16 and abs(v - 0.5) < 0.06)


def bars(count):
    def mark(u, v):
        return 0.38 < v < 0.62 and ((u - 0.25) * count * 2 / 0.5) % 2.0 < 1.0 and 0.25 < u < 0.75
    return mark


def medkit(u, v):
    colour, height = label_box((0.9, 0.9, 0.88), (0.92, 0.92, 0.9), lambda u, v: False)(u, v)
    if red_cross(u, v):
        colour = (0.8, 0.1, 0.1)
    return colour, height


def glowstick(u, v):
    core = 1.0 - abs(v - 0.5) * 2
    base = mix((0.2, 0.6, 0.2), (0.7, 1.0, 0.6), core)
    return base, 0.2 * core


def powerswitch(u, v):
    stripe = ((u + v) * 10) % 1.0 < 0.5
    border = u < 0.1 or u > 0.9 or v < 0.1 or v > 0.9
    grime = fractal(u, v, 97)
    base = mix((0.3, 0.32, 0.34), (0.22, 0.24, 0.26), grime)
    if border:
        base = (0.85, 0.7, 0.1) if stripe else (0.08, 0.08, 0.08)
    return base, 0.4 if border else 0.2 * grime


TEXTURES = {
    "wall01": (256, wall),
    "door01": (256, door),
    "floor01": (256, floor),
    "ceiling01": (256, ceiling),
    "lightling": (256, lightling),
    "pistol": (128, gun_metal(61, (0.4, 0.42, 0.45))),
    "ar": (256, side_by_side(gun_metal(67, (0.3, 0.33, 0.28)), hand)),
    "hand": (128, hand),
    "flashlight": (64, flashlight),
    "medkit": (128, medkit),
    "ammopack-pistol": (128, label_box((0.3, 0.35, 0.2), (0.85, 0.75, 0.3), bars(3))),
    "ammopack-ar": (128, label_box((0.25, 0.3, 0.22), (0.8, 0.4, 0.15), bars(5))),
    "glowstick": (64, glowstick),
    "powerswitch": (128, powerswitch),
}


# --- PNG ------------------------------------------------------------------

def png_bytes(size, rows):
    """An 8-bit RGB PNG; rows are lists of (r, g, b) floats 0..1."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for r, g, b in row:
            raw += bytes((int(clamp01(r) * 255 + 0.5), int(clamp01(g) * 255 + 0.5), int(clamp01(b) * 255 + 0.5)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")


def render(size, texture):
    """The colour and normal rows in file order, the first row at v = 1."""
    colours, heights = [], []
    for y in range(size):
        colour_row, height_row = [], []
        for x in range(size):
            colour, height = texture((x + 0.5) / size, 1.0 - (y + 0.5) / size)
            colour_row.append(colour)
            height_row.append(height)
        colours.append(colour_row)
        heights.append(height_row)
    normals = []
    strength = size / 32.0
    for y in range(size):
        row = []
        for x in range(size):
            dx = heights[y][(x + 1) % size] - heights[y][(x - 1) % size]
            dy = heights[(y + 1) % size][x] - heights[(y - 1) % size][x]
            # Down the file is up the surface, where the shaders' bitangent
            # (the normal crossed with the tangent, which runs with u) points.
            nx, ny, nz = -dx * strength, -dy * strength, 1.0
            length = math.sqrt(nx * nx + ny * ny + nz * nz)
            row.append((nx / length * 0.5 + 0.5, ny / length * 0.5 + 0.5, nz / length * 0.5 + 0.5))
        normals.append(row)
    return colours, normals


def files():
    names = []
    for name in sorted(TEXTURES):
        names += ["textures/%s.png" % name, "textures/%s-normal.png" % name]
    return names


def main(arguments):
    if arguments == ["--list"]:
        for name in files():
            print(name)
        return 0
    if len(arguments) != 1:
        sys.stderr.write(__doc__)
        return 2
    folder = os.path.join(arguments[0], "textures")
    os.makedirs(folder, exist_ok=True)
    for name, (size, texture) in sorted(TEXTURES.items()):
        colours, normals = render(size, texture)
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png_bytes(size, colours))
        with open(os.path.join(folder, name + "-normal.png"), "wb") as out:
            out.write(png_bytes(size, normals))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
