"""The engine's test models: small, with known geometry, so that tests can
compute by hand where every vertex should be."""

from collada import Model
from geometry import box, extrusion
from skeleton import Animation, Skeleton
from transforms import quaternion

NO_TURN = (1.0, 0.0, 0.0, 0.0)


def static_two_meshes():
    """Two static meshes: a box and, above it, an extruded triangle."""
    model = Model("static-two-meshes")
    model.add_mesh(box("Base", (0, 0.5, 0), (1, 0.5, 1)))
    model.add_mesh(extrusion("Roof", [(-1, 1), (1, 1), (0, 2)], -0.5, 0.5).translated((0, 0, 0)))
    return model


def skinned_two_takes():
    """A column of two bones, Root at the origin and Arm 1 above it, skinning a
    box from y = 0 to y = 2: the bottom four corners follow Root, the top four
    follow Arm, the middle ring at y = 1 is shared half and half. A static
    marker box stands beside it.

    Take "swing" (2 s): Arm turns about +z, 0, 90, 0 degrees at 0, 1, 2 s.
    Take "lift" (1 s): Root rises, y = 0, 1, 0 at 0, 0.5, 1 s.
    Both takes key both bones at every key time."""
    model = Model("skinned-two-takes")
    skeleton = Skeleton()
    skeleton.add("Root", None, (0, 0, 0))
    skeleton.add("Arm", "Root", (0, 1, 0))
    model.skeleton = skeleton

    column = box("Column", (0, 0.5, 0), (0.25, 0.5, 0.25)).extend(box("Upper", (0, 1.5, 0), (0.25, 0.5, 0.25)))
    column.name = "Column"
    column.bind_where("Root", lambda p: p[1] < 0.5)
    column.bind_where("Arm", lambda p: p[1] > 1.5)
    column.bind_where("Root", lambda p: 0.5 < p[1] < 1.5, 0.5)
    column.bind_where("Arm", lambda p: 0.5 < p[1] < 1.5, 0.5)
    model.add_mesh(column)
    model.add_mesh(box("Marker", (2, 0.25, 0), (0.25, 0.25, 0.25)))

    rest_root = ((0, 0, 0), NO_TURN, (1, 1, 1))
    rest_arm = ((0, 1, 0), NO_TURN, (1, 1, 1))
    swing = Animation("swing")
    for time, degrees in ((0, 0), (1, 90), (2, 0)):
        swing.key(time, {"Root": rest_root, "Arm": ((0, 1, 0), quaternion((0, 0, 1), degrees), (1, 1, 1))})
    lift = Animation("lift")
    for time, height in ((0, 0), (0.5, 1), (1, 0)):
        lift.key(time, {"Root": ((0, height, 0), NO_TURN, (1, 1, 1)), "Arm": rest_arm})
    model.animations += [swing, lift]
    return model


MODELS = {
    "static-two-meshes.dae": static_two_meshes,
    "skinned-two-takes.dae": skinned_two_takes,
}
