#pragma once

#include "Screenshot.h"

#include <gtest/gtest.h>

#include <string>

// Checks, in a screenshot of the window, each case's pixel (x, y from the top
// left) against its colour (red, green, blue) within the tolerance; a case also
// names itself (what) for the failure message.
template <typename Cases>
void ExpectShownColours(unsigned long window, const Cases& cases, int tolerance)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Colour shown = {};
        std::string error;
        ASSERT_TRUE(ScreenshotPixel(window, c.x, c.y, shown, error)) << error;
        EXPECT_NEAR(shown.red, c.red, tolerance);
        EXPECT_NEAR(shown.green, c.green, tolerance);
        EXPECT_NEAR(shown.blue, c.blue, tolerance);
    }
}
