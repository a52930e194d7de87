#!/usr/bin/env python3
"""Checks of the model generator itself: the same files on every run, and
models that break the importer's rules refused before they are written."""

import filecmp
import math
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import collada  # noqa: E402
import game_models  # noqa: E402
import generate  # noqa: E402
from geometry import box, extrusion  # noqa: E402
from skeleton import Animation, Skeleton  # noqa: E402


class Determinism(unittest.TestCase):
    def test_two_runs_write_identical_bytes(self):
        for set_name in ("game_models", "test_models"):
            with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
                self.assertEqual(0, generate.main([set_name, first]))
                self.assertEqual(0, generate.main([set_name, second]))
                written = []
                for folder, _, files in os.walk(first):
                    written += [os.path.relpath(os.path.join(folder, name), first) for name in files]
                self.assertTrue(written)
                match, mismatch, errors = filecmp.cmpfiles(first, second, written, shallow=False)
                self.assertEqual(sorted(written), sorted(match), (mismatch, errors))


class Rules(unittest.TestCase):
    def skinned(self):
        model = collada.Model("check")
        model.skeleton = Skeleton()
        model.skeleton.add("Root")
        model.add_mesh(box("Box", (0, 0, 0), (1, 1, 1)).bind("Root"))
        return model

    def test_models_that_break_the_rules_are_refused(self):
        cases = []
        unweighted = self.skinned()
        unweighted.meshes[0].weights[3] = []
        cases.append(("a vertex without a bone", unweighted))
        unknown = self.skinned()
        unknown.meshes[0].bind("Nowhere", 0.0, [0])
        cases.append(("an unknown bone", unknown))
        take = self.skinned()
        take.animations.append(Animation("take").key(0, {"Ghost": ((0, 0, 0), (1, 0, 0, 0), (1, 1, 1))}))
        cases.append(("a take moving an unknown bone", take))
        twice = collada.Model("twice")
        twice.add_mesh(box("Same", (0, 0, 0), (1, 1, 1)))
        twice.add_mesh(box("Same", (2, 0, 0), (1, 1, 1)))
        cases.append(("repeated mesh names", twice))
        for label, model in cases:
            with self.subTest(label), self.assertRaises(ValueError):
                model.check()

    def test_skeletons_and_takes_refuse_bad_orders(self):
        skeleton = Skeleton()
        skeleton.add("Root")
        with self.assertRaises(ValueError):
            skeleton.add("Second root")
        with self.assertRaises(ValueError):
            skeleton.add("Orphan", "Missing")
        with self.assertRaises(ValueError):
            Animation("take").key(1.0, {}).key(1.0, {})

    def test_extrusion_closes_a_concave_outline(self):
        # An L-shaped outline: 6 side quads and two caps of 4 triangles each.
        outline = [(0, 0), (2, 0), (2, 1), (1, 1), (1, 2), (0, 2)]
        mesh = extrusion("L", outline, -1, 1)
        self.assertEqual(6 * 2 + 2 * 4, len(mesh.triangles))
        area = 0.0
        for a, b, c in mesh.triangles[12:16]:
            p, q, r = mesh.positions[a], mesh.positions[b], mesh.positions[c]
            area += ((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) / 2.0
        self.assertAlmostEqual(3.0, area)  # the front cap winds counter-clockwise


class GameModels(unittest.TestCase):
    def test_the_power_switch_stands_off_its_wall(self):
        # Anything in the wall plane would fight the wall face of the room
        # behind it for the same depth; 2 mm keep apart at any distance seen.
        for mesh in game_models.power_switch().meshes:
            deepest = min(z for _, _, z in mesh.positions)
            self.assertGreaterEqual(deepest, game_models.WALL_Z + 0.002, mesh.name)


class TextureDensity(unittest.TestCase):
    # Software rasterisers filter anisotropically over a footprint that grows
    # with the texture-coordinate derivatives: the whole texture across a 1 cm
    # face (100 widths a metre) cost seconds for one edge-on draw, 30 cost
    # milliseconds.
    MOST_WIDTHS_PER_METRE = 50.0

    def test_no_edge_of_a_game_model_crosses_too_much_texture(self):
        for relative, build in sorted(game_models.MODELS.items()):
            for mesh in build().meshes:
                densest = 0.0
                for triangle in mesh.triangles:
                    for a, b in zip(triangle, triangle[1:] + triangle[:1]):
                        length = math.dist(mesh.positions[a], mesh.positions[b])
                        if length > 0.0:
                            densest = max(densest, math.dist(mesh.uvs[a], mesh.uvs[b]) / length)
                with self.subTest(model=relative, mesh=mesh.name):
                    self.assertLessEqual(densest, self.MOST_WIDTHS_PER_METRE)


if __name__ == "__main__":
    unittest.main()
