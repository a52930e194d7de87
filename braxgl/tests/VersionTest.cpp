/*
 * Checks how the driver's version string becomes a major and minor number, and how a requested
 * version is compared with it, using FakeDriver to supply the string.
 */
#include <braxgl/Driver.h>
#include <braxgl/Version.h>

#include "FakeDriver.h"

#include <gtest/gtest.h>

TEST(Version, ParsesTheDriversVersionString)
{
    struct Case
    {
        const char* text;
        unsigned major;
        unsigned minor;
    };
    // "0x10.010" gives 16 and 8, so hex and octal prefixes are read. A missing minor gives 0, and
    // the empty string gives 0 and 0.
    const Case cases[] = {
        {"4.6.0 NVIDIA 470.1", 4, 6}, {"2.1", 2, 1}, {"3.3 (Core Profile) Mesa 22.3.6", 3, 3},
        {"0x10.010", 16, 8},          {"4", 4, 0},   {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        FakeDriver driver;
        driver.version = c.text;
        // Both start at 99, so the expected results show each one is written even when nothing
        // parses.
        unsigned major = 99;
        unsigned minor = 99;
        braxglGetOpenGLVersion(&major, &minor);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
}

TEST(Version, ComparesMajorThenMinor)
{
    FakeDriver driver;
    driver.version = "4.2.0";
    struct Case
    {
        unsigned major;
        unsigned minor;
        int supported;
    };
    // Against 4.2, version 3.9 is supported although its minor is higher, because the major
    // decides first.
    const Case cases[] = {{4, 2, 1}, {4, 3, 0}, {3, 9, 1}, {5, 0, 0}, {1, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        EXPECT_EQ(braxglIsVersionSupported(c.major, c.minor), c.supported);
    }
    driver.missing = {"glGetString"};
    braxglSetDriver(braxglGetDriver());  // forget the resolved glGetString
    // With glGetString unresolvable the version cannot be read, and even 1.0 is reported
    // unsupported.
    EXPECT_EQ(braxglIsVersionSupported(1, 0), 0);
}
