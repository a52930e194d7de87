/*
 * Checks a fresh crosshair: four arms as vertex pairs from four to eight pixels out, no shader
 * yet, and a white colour.
 */
#include "Crosshair.h"

#include <gtest/gtest.h>

TEST(Crosshair, FourArmsFromFourToEightPixelsOut)
{
    Crosshair crosshair;
    const glm::vec2 expected[8] = { { 0, 4 }, { 0, 8 }, { -4, 0 }, { -8, 0 }, { 0, -4 }, { 0, -8 }, { 4, 0 }, { 8, 0 } };
    for (int index = 0; index < 8; ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(crosshair.vertices[index], expected[index]);
    }
    EXPECT_EQ(crosshair.shader, nullptr);
    EXPECT_EQ(crosshair.colour, glm::vec3(1.0f));
}
