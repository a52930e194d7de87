"""The game's models: the engine's stock box, the cell pieces, the held items,
the pickups, the power switch, glow sticks, the bullet trail and the Lightling.

World conventions: y is up, the player looks along -z; a cell is 8 x 8 units
centred on its node with its walls 5 high; a wall or door piece is built for
the cell's top side (the plane z = -4, facing into the cell, +z); the corner
piece for the top-left corner. Walls and doors are single-sided.

Animated models move only through bone weights: every mesh of an animated
model is skinned, every vertex weighted. Each take starts in the rest pose;
the takes that loop (walk, idle) also end in it.
"""

import math

from collada import Model
from geometry import box, extrusion, merged, quad, regular_polygon
from skeleton import Animation, Skeleton
from transforms import quaternion, rotation

REST = (1.0, 0.0, 0.0, 0.0)
LEAD = 0.001


def about_x(degrees):
    return quaternion((1, 0, 0), degrees)


def about_z(degrees):
    return quaternion((0, 0, 1), degrees)


def static_model(name, *meshes):
    model = Model(name)
    for mesh in meshes:
        model.add_mesh(mesh)
    return model


def rod(name, radius, z_back, z_front, centre=(0.0, 0.0), sides=8):
    """A round bar along z."""
    return extrusion(name, regular_polygon(sides, radius, centre, 3.14159265358979 / sides), z_back, z_front)


def rod_along_y(name, radius, y_low, y_high, centre=(0.0, 0.0, 0.0), sides=8):
    """A round bar standing along y, centred on (centre x, centre z)."""
    bar = rod(name, radius, -y_high, -y_low, sides=sides)
    # Turn the z bar so that -z becomes +y: a quarter turn about +x.
    bar.transformed(rotation(about_x(90)))
    return bar.translated((centre[0], 0.0, centre[2]))


# --- engine ---------------------------------------------------------------

def default_box():
    return static_model("default", box("Box", (0, 0, 0), (0.5, 0.5, 0.5)))


# --- cell pieces ----------------------------------------------------------

WALL_Z = -4.0
TRIM_Z = -3.99
HEIGHT = 5.0


def wall_face(name, x0, x1, y0, y1):
    """A piece of the wall plane facing into the cell, texture coordinates
    following the wall's 8 x 5 extent so that neighbouring pieces line up."""
    mesh = quad(name, [(x0, y1, WALL_Z), (x0, y0, WALL_Z), (x1, y0, WALL_Z), (x1, y1, WALL_Z)])
    mesh.uvs = [((x + 4.0) / 8.0, (HEIGHT - y) / HEIGHT) for x, y, _ in mesh.positions]
    return mesh


def wall():
    return static_model("wall01", wall_face("Wall", -4, 4, 0, HEIGHT))


# The door frame's strips show a plain band of the door's texture: across a
# strip from the panel's dark rim (u = 0) inwards, along it over the panel's
# middle, clear of the corner rivets and the hazard band at the panel's bottom.
FRAME_ACROSS_U = (0.0, 0.12)
FRAME_V_PER_UNIT = 0.6 / 3.2


def frame_strip(name, corners, outer):
    """A quad of the door frame; outer names the two corners on its outer edge."""
    mesh = quad(name, corners)
    start, end = corners[outer[0]], corners[outer[1]]
    edge = tuple(b - a for a, b in zip(start, end))
    length = math.sqrt(sum(c * c for c in edge))
    direction = tuple(c / length for c in edge)
    middle = tuple((a + b) / 2.0 for a, b in zip(start, end))
    placed = []
    for corner in corners:
        offset = tuple(c - m for c, m in zip(corner, middle))
        along = sum(o * d for o, d in zip(offset, direction))
        across = math.sqrt(sum((o - along * d) ** 2 for o, d in zip(offset, direction)))
        placed.append((along, across))
    width = max(across for _, across in placed)
    low, high = FRAME_ACROSS_U
    mesh.uvs = [(low + (high - low) * across / width, 0.5 + along * FRAME_V_PER_UNIT) for along, across in placed]
    return mesh


def door():
    """The wall with a doorway 2 wide and 3 high (x from -1 to 1, y from 0 to
    3), and the door frame: trims on the wall's face and the reveals of the
    opening, all within the wall's slab."""
    wall_part = merged("Wall", wall_face("Left", -4, -1, 0, HEIGHT), wall_face("Right", 1, 4, 0, HEIGHT),
                       wall_face("Above", -1, 1, 3, HEIGHT))
    trim = 0.2
    z_back, z_front = WALL_Z - 0.125, WALL_Z + 0.125
    # The trims' outer edges face away from the opening and the reveals' face
    # the wall's back, so the strips meet bright along the doorway's edges.
    frame = merged(
        "Frame",
        frame_strip("TrimLeft", [(-1 - trim, 3 + trim, TRIM_Z), (-1 - trim, 0, TRIM_Z), (-1, 0, TRIM_Z),
                                 (-1, 3 + trim, TRIM_Z)], (0, 1)),
        frame_strip("TrimRight", [(1, 3 + trim, TRIM_Z), (1, 0, TRIM_Z), (1 + trim, 0, TRIM_Z),
                                  (1 + trim, 3 + trim, TRIM_Z)], (3, 2)),
        frame_strip("TrimTop", [(-1, 3 + trim, TRIM_Z), (-1, 3, TRIM_Z), (1, 3, TRIM_Z), (1, 3 + trim, TRIM_Z)],
                    (0, 3)),
        # Reveals: the sides and the top of the opening, facing into it.
        frame_strip("RevealLeft", [(-1, 3, z_back), (-1, 0, z_back), (-1, 0, z_front), (-1, 3, z_front)], (0, 1)),
        frame_strip("RevealRight", [(1, 3, z_front), (1, 0, z_front), (1, 0, z_back), (1, 3, z_back)], (3, 2)),
        frame_strip("RevealTop", [(-1, 3, z_back), (-1, 3, z_front), (1, 3, z_front), (1, 3, z_back)], (0, 3)),
    )
    return static_model("door01", wall_part, frame)


def corner():
    """A pillar hiding the join of two walls at the top-left corner."""
    return static_model("crnr01", box("Pillar", (-4, HEIGHT / 2, -4), (0.25, HEIGHT / 2, 0.25)))


def floor():
    ceiling = quad("Ceiling", [(-4, HEIGHT, 4), (-4, HEIGHT, -4), (4, HEIGHT, -4), (4, HEIGHT, 4)])
    ground = quad("Floor", [(-4, 0, -4), (-4, 0, 4), (4, 0, 4), (4, 0, -4)])
    return static_model("floor01", ceiling, ground)


# --- held items -----------------------------------------------------------
# Shown by a hand node scaled 0.25, 0.45 below and 0.1 in front of the eye:
# model units are four times world units, the gun in front (-z) and to the
# right (+x). The game's picture is only 45 degrees high, so the grip sits
# high enough in the hand's space for the gun to show in the lower corner,
# the hand and the grip's foot below the picture's edge.

GRIP = (0.66, 1.0, -1.5)

# The rifle model gets one material from the game, so its hand is part of the
# rifle's mesh: "textures/ar.png" (tools/textures/generate.py) holds the gun
# metal in its left half and the glove in its right half. Each piece keeps a
# few texels away from the halves' borders (and from the wrap at u = 0 and 1),
# so that filtering never blends metal into the glove or the glove into metal.
AR_TEXTURE_INSET = 1.0 / 64.0
AR_METAL_UVS = ((AR_TEXTURE_INSET, AR_TEXTURE_INSET), (0.5 - AR_TEXTURE_INSET, 1.0 - AR_TEXTURE_INSET))
AR_GLOVE_UVS = ((0.5 + AR_TEXTURE_INSET, AR_TEXTURE_INSET), (1.0 - AR_TEXTURE_INSET, 1.0 - AR_TEXTURE_INSET))


def hand_mesh():
    x, y, z = GRIP
    palm = box("Palm", (x, y - 0.05, z + 0.05), (0.14, 0.2, 0.16))
    thumb = box("Thumb", (x - 0.14, y + 0.1, z - 0.05), (0.05, 0.05, 0.14))
    sleeve = rod("Sleeve", 0.2, z + 0.2, z + 1.6, (x + 0.05, y - 0.15))
    return merged("Hand", palm, thumb, sleeve)


def pistol_mesh(name="Pistol", at=GRIP):
    x, y, z = at
    grip = box("Grip", (x, y, z), (0.07, 0.22, 0.1))
    slide = box("Slide", (x, y + 0.3, z - 0.28), (0.08, 0.09, 0.45))
    barrel = rod("Barrel", 0.035, z - 0.8, z - 0.7, (x, y + 0.3))
    guard = box("Guard", (x, y + 0.12, z - 0.22), (0.03, 0.03, 0.12))
    return merged(name, grip, slide, barrel, guard)


def rifle_mesh(name="Rifle", at=GRIP):
    x, y, z = at
    stock = box("Stock", (x, y + 0.22, z + 0.7), (0.08, 0.14, 0.4))
    body = box("Body", (x, y + 0.3, z - 0.35), (0.1, 0.14, 0.75))
    magazine = box("Magazine", (x, y + 0.0, z - 0.55), (0.06, 0.22, 0.1))
    grip = box("Grip", (x, y + 0.02, z), (0.06, 0.18, 0.08))
    barrel = rod("Barrel", 0.04, z - 1.9, z - 1.1, (x, y + 0.34))
    sight = box("Sight", (x, y + 0.5, z - 0.4), (0.03, 0.06, 0.2))
    return merged(name, stock, body, magazine, grip, barrel, sight).fitted_uvs(*AR_METAL_UVS)


def torch_mesh(name="Torch"):
    # Built at the right hand's place: the left hand node mirrors x.
    x, y, z = GRIP
    body = rod("Body", 0.07, z - 0.5, z + 0.2, (x, y + 0.05))
    head = rod("Head", 0.11, z - 0.7, z - 0.5, (x, y + 0.05))
    return merged(name, body, head)


def held_item(name, meshes, fire_kick_degrees, fire_back):
    """Every mesh follows the bone Grip: an idle sway and a fire recoil."""
    model = Model(name)
    model.take_lead = LEAD
    skeleton = Skeleton()
    skeleton.add("Root", None, (0, 0, 0))
    skeleton.add("Grip", "Root", GRIP)
    model.skeleton = skeleton
    for mesh in meshes:
        model.add_mesh(mesh.bind("Grip"))

    rest = {"Root": ((0, 0, 0), REST, (1, 1, 1)), "Grip": (GRIP, REST, (1, 1, 1))}

    def grip(offset=(0, 0, 0), degrees=0.0):
        pose = dict(rest)
        pose["Grip"] = ((GRIP[0] + offset[0], GRIP[1] + offset[1], GRIP[2] + offset[2]), about_x(degrees), (1, 1, 1))
        return pose

    idle = Animation("idle")
    idle.key(0.0, rest).key(0.75, grip((0, 0.03, 0))).key(1.5, rest)
    model.animations.append(idle)
    if fire_kick_degrees is not None:
        fire = Animation("fire")
        fire.key(0.0, rest).key(0.04, grip((0, 0.05, fire_back), fire_kick_degrees)).key(0.2, rest)
        model.animations.append(fire)
    return model


def pistol_with_hand():
    return held_item("pistol-with-hand", [hand_mesh(), pistol_mesh()], 12.0, 0.25)


def ar_with_hand():
    # One mesh: the game puts the rifle's material on the first mesh only, and
    # a mesh without a material is never drawn.
    rifle = merged("Rifle", rifle_mesh(), hand_mesh().fitted_uvs(*AR_GLOVE_UVS))
    return held_item("ar-with-hand", [rifle], 5.0, 0.15)


def torch_with_hand():
    return held_item("torch-with-hand", [hand_mesh(), torch_mesh()], None, 0.0)


# --- pickups, glow sticks, the trail --------------------------------------
# Lying on the ground at their node, inside the boxes the game gives them.

def pistol_pickup():
    gun = pistol_mesh("Pistol", (0, 0, 0))
    # Lay it on its side: a quarter turn about z, then centre it in (0.5, 0.25, 0.5).
    gun.transformed(rotation(about_z(90))).translated((0.0, -0.05, 0.3))
    return static_model("pistol_pickup", gun)


def ar_pickup():
    gun = rifle_mesh("Rifle", (0, 0, 0))
    gun.transformed(rotation(about_z(90))).translated((0.1, -0.05, 0.4))
    # Scaled into the pickup's box (half extents 0.5, 0.25, 0.5).
    gun.positions = [(x * 0.3, y * 0.3, z * 0.3) for x, y, z in gun.positions]
    return static_model("ar", gun)


def medkit():
    case = box("Case", (0, 0.04, 0), (0.2, 0.08, 0.15))
    handle = box("Handle", (0, 0.135, 0), (0.06, 0.015, 0.02))
    cross = merged("Cross", box("CrossA", (0, 0.04, 0.151), (0.06, 0.02, 0.001)),
                   box("CrossB", (0, 0.04, 0.151), (0.02, 0.06, 0.001)))
    return static_model("medkit", merged("Medkit", case, handle, cross))


def ammo_pack(name, half, count, round_radius):
    crate = box("Crate", (0, 0.125 - half[1] * 0.25, 0), (half[0], half[1] * 0.75, half[2]))
    rounds = []
    for index in range(count):
        x = -half[0] + (index + 0.5) * (2 * half[0] / count)
        rounds.append(rod_along_y("Round%d" % index, round_radius, 0.125 + half[1] * 0.5, 0.125 + half[1],
                                  (x, 0, 0), sides=6))
    return static_model(name, merged("Pack", crate, *rounds))


def ammo_pistol():
    return ammo_pack("ammopackpistol", (0.3, 0.2, 0.2), 5, 0.035)


def ammo_ar():
    return ammo_pack("ammopack_ar", (0.2, 0.2, 0.4), 3, 0.05)


def glow_stick(name):
    stick = rod("Stick", 0.06, -0.36, 0.36)
    caps = merged("Caps", rod("CapA", 0.07, -0.4, -0.36), rod("CapB", 0.07, 0.36, 0.4))
    return static_model(name, merged("GlowStick", stick, caps))


def bullet_trail():
    # Behind the projectile: LookAt turns -z along the flight.
    return static_model("bullet-trail", box("Trail", (0, 0, 0.75), (0.015, 0.015, 0.75)))


# --- power switch ---------------------------------------------------------

SWITCH_PIVOT = (0.0, 2.0, -3.85)


def power_switch():
    """A panel on the wall at (0, 2, -4) and a lever that turns down when
    the switch is thrown; inside the box (0.75, 0.5, 0.25) at (0, 2, -4)."""
    model = Model("powerswitch")
    model.take_lead = LEAD
    skeleton = Skeleton()
    skeleton.add("Base", None, (0, 2, -4))
    skeleton.add("Lever", "Base", (0, 0, -3.85 + 4))
    model.skeleton = skeleton
    # The plate's back stands a few millimetres off the wall plane: in it, it
    # would fight the wall face of the room behind for the same depth.
    panel = merged("Panel", box("Plate", (0, 2, -3.9475), (0.6, 0.42, 0.0475)),
                   box("Housing", (0, 2, -3.87), (0.18, 0.3, 0.03)),
                   box("LampA", (-0.4, 2.25, -3.88), (0.06, 0.06, 0.02)),
                   box("LampB", (0.4, 2.25, -3.88), (0.06, 0.06, 0.02)))
    panel.bind("Base")
    lever = merged("Lever", box("Arm", (0, 2.15, -3.82), (0.04, 0.15, 0.04)),
                   box("Knob", (0, 2.3, -3.82), (0.07, 0.05, 0.07)))
    lever.bind("Lever")
    model.add_mesh(merged("Switch", panel, lever))

    rest = {"Base": ((0, 2, -4), REST, (1, 1, 1)), "Lever": ((0, 0, 0.15), REST, (1, 1, 1))}
    thrown = dict(rest)
    # Turned about +x by 140 degrees: the lever swings down through the front.
    thrown["Lever"] = ((0, 0, 0.15), about_x(140), (1, 1, 1))
    halfway = dict(rest)
    halfway["Lever"] = ((0, 0, 0.15), about_x(70), (1, 1, 1))
    idle = Animation("idle").key(0.0, rest).key(0.5, rest)
    switch = Animation("switch").key(0.0, rest).key(0.5, halfway).key(1.0, thrown)
    model.animations += [idle, switch]
    return model


# --- the Lightling --------------------------------------------------------
# About as tall as its capsule (y from -0.25 to 1.25 at the node), facing -z.

def lightling():
    model = Model("lightling")
    model.take_lead = LEAD
    skeleton = Skeleton()
    skeleton.add("Hips", None, (0, 0.45, 0))
    skeleton.add("Chest", "Hips", (0, 0.35, 0))
    skeleton.add("Head", "Chest", (0, 0.3, 0))
    skeleton.add("ArmL", "Chest", (-0.28, 0.2, 0))
    skeleton.add("ArmR", "Chest", (0.28, 0.2, 0))
    skeleton.add("LegL", "Hips", (-0.13, 0, 0))
    skeleton.add("LegR", "Hips", (0.13, 0, 0))
    model.skeleton = skeleton

    parts = [
        box("Pelvis", (0, 0.5, 0), (0.2, 0.1, 0.13)).bind("Hips"),
        box("Torso", (0, 0.78, 0), (0.22, 0.2, 0.14)).bind("Chest"),
        box("Skull", (0, 1.12, -0.02), (0.14, 0.13, 0.15)).bind("Head"),
        box("EyeL", (-0.06, 1.15, -0.175), (0.03, 0.02, 0.005)).bind("Head"),
        box("EyeR", (0.06, 1.15, -0.175), (0.03, 0.02, 0.005)).bind("Head"),
        box("UpperArmL", (-0.32, 0.78, 0), (0.05, 0.17, 0.05)).bind("ArmL"),
        box("ClawL", (-0.32, 0.55, -0.04), (0.04, 0.07, 0.08)).bind("ArmL"),
        box("UpperArmR", (0.32, 0.78, 0), (0.05, 0.17, 0.05)).bind("ArmR"),
        box("ClawR", (0.32, 0.55, -0.04), (0.04, 0.07, 0.08)).bind("ArmR"),
        box("ThighL", (-0.13, 0.15, 0), (0.07, 0.3, 0.07)).bind("LegL"),
        box("FootL", (-0.13, -0.2, -0.06), (0.07, 0.05, 0.12)).bind("LegL"),
        box("ThighR", (0.13, 0.15, 0), (0.07, 0.3, 0.07)).bind("LegR"),
        box("FootR", (0.13, -0.2, -0.06), (0.07, 0.05, 0.12)).bind("LegR"),
    ]
    model.add_mesh(merged("Body", *parts))

    rest = {b.name: (b.position, b.orientation, b.scale) for b in skeleton.bones}

    def pose(**turns):
        result = dict(rest)
        for bone, degrees in turns.items():
            position, _, scale = rest[bone]
            result[bone] = (position, about_x(degrees), scale)
        return result

    walk = Animation("walk")
    swing = [0, 25, 35, 25, 0, -25, -35, -25, 0]
    for index, degrees in enumerate(swing):
        walk.key(index * 0.125, pose(LegL=degrees, LegR=-degrees, ArmL=-degrees * 0.8, ArmR=degrees * 0.8))
    attack = Animation("attack")
    attack.key(0.0, rest)
    attack.key(0.25, pose(ArmL=120, ArmR=120, Chest=-10))
    attack.key(0.4, pose(ArmL=60, ArmR=60, Chest=15))
    attack.key(0.7, rest)
    model.animations += [walk, attack]
    return model


MODELS = {
    "engine/models/default.dae": default_box,
    "models/wall01.dae": wall,
    "models/door01.dae": door,
    "models/crnr01.dae": corner,
    "models/floor01.dae": floor,
    "models/pistol-with-hand.dae": pistol_with_hand,
    "models/ar-with-hand.dae": ar_with_hand,
    "models/torch-with-hand.dae": torch_with_hand,
    "models/pistol_pickup.dae": pistol_pickup,
    "models/ar.dae": ar_pickup,
    "models/medkit.dae": medkit,
    "models/ammopackpistol.dae": ammo_pistol,
    "models/ammopack_ar.dae": ammo_ar,
    "models/glowsticknew.dae": lambda: glow_stick("glowsticknew"),
    "models/glowstickspent.dae": lambda: glow_stick("glowstickspent"),
    "models/bullet-trail.dae": bullet_trail,
    "models/powerswitch.dae": power_switch,
    "models/lightling.dae": lightling,
}
