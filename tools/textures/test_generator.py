#!/usr/bin/env python3
"""Checks of the texture generator against what the game shows: the game
flips each image vertically as it loads it, and samples the loaded rows from
texture coordinate v = 0 up."""

import os
import sys
import unittest

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.append(os.path.join(here, "..", "models"))

import game_models  # noqa: E402
import generate  # noqa: E402

SIZE = 32


def as_loaded(rows):
    return list(reversed(rows))


def brightness(row):
    return sum(sum(colour) for colour in row) / len(row)


class Orientation(unittest.TestCase):
    def test_the_game_samples_each_picture_where_it_is_drawn(self):
        for name, (_, texture) in sorted(generate.TEXTURES.items()):
            with self.subTest(name):
                loaded = as_loaded(generate.render(SIZE, texture)[0])
                for row, column in ((0, 0), (3, SIZE - 5), (SIZE - 1, 7), (SIZE // 2, SIZE // 2)):
                    u, v = (column + 0.5) / SIZE, (row + 0.5) / SIZE
                    self.assertEqual(texture(u, v)[0], loaded[row][column], (u, v))

    def test_grime_and_hazard_band_show_at_the_bottom(self):
        # The wall's foot is where its texture coordinate v is 1.
        wall = game_models.wall().meshes[0]
        foot = [uv[1] for position, uv in zip(wall.positions, wall.uvs) if position[1] == 0.0]
        self.assertEqual([1.0, 1.0], foot)
        loaded = as_loaded(generate.render(SIZE, generate.wall)[0])
        quarter = SIZE // 4
        top = sum(brightness(row) for row in loaded[:quarter])
        bottom = sum(brightness(row) for row in loaded[-quarter:])
        self.assertLess(bottom, top, "the streaks darken the wall's foot")

        hazard = (0.85, 0.7, 0.1)
        loaded = as_loaded(generate.render(SIZE, generate.door)[0])
        rows_with_hazard = [row for row in range(SIZE) if any(
            all(abs(a - b) < 0.05 for a, b in zip(colour, hazard)) for colour in loaded[row])]
        self.assertTrue(rows_with_hazard)
        self.assertGreater((min(rows_with_hazard) + 0.5) / SIZE, 0.85, "the band runs along the door's foot")

    def test_bumps_lean_by_the_shaders_tangent_frame(self):
        # On the wall u runs along +x, the tangent, and v down; the shaders'
        # bitangent, the normal crossed with the tangent, points up. A height
        # that rises towards the top leans the normal down: green below half.
        def slope(u, v):
            return (0.5, 0.5, 0.5), 1.0 - v
        normals = as_loaded(generate.render(SIZE, slope)[1])
        for row in (SIZE // 4, SIZE // 2, 3 * SIZE // 4):
            for red, green, blue in normals[row]:
                self.assertAlmostEqual(0.5, red)
                self.assertLess(green, 0.49, row)
                self.assertGreater(blue, 0.5)


if __name__ == "__main__":
    unittest.main()
