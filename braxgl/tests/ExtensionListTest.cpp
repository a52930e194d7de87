/*
 * Tests the library's sorted, duplicate-free extension set: how it is filled from the driver's GL
 * and WGL strings or from the indexed strings, how a space-separated string is cut, how names are
 * inserted and searched, and when the set is read again. Tests that go through
 * braxglIsExtensionSupported use a FakeDriver, which installs itself and drops any set left from
 * before. The others fill a LocalList directly, leaving the library's own set untouched.
 */
#include <braxgl/Extensions.h>

#include "ExtensionList.h"
#include "FakeDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Copies the library's current set; empty when no set has been read.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        if (ExtensionList != nullptr)
            for (uint32_t i = 0; i < ExtensionList->count; ++i)
                names.push_back(ExtensionList->names[i]);
        return names;
    }

    // A list of its own, apart from the library's one.
    struct LocalList
    {
        BraxGLextensionList list = {};
        // The list holds its own heap copies of each name and its name array, so both are released
        // with free.
        ~LocalList()
        {
            for (uint32_t i = 0; i < list.count; ++i)
                free(list.names[i]);
            free(list.names);
        }
        std::vector<std::string> Names() const
        {
            return std::vector<std::string>(list.names, list.names + list.count);
        }
    };
}

TEST(ExtensionList, ReadsTheExtensionStringsIntoASortedSet)
{
    FakeDriver driver;
    driver.extensions = "GL_B GL_A GL_C";
    driver.wglExtensions = "WGL_ARB_extensions_string GL_B";
    // The first query reads both strings; GL_B, found in both, appears once, and the WGL string is
    // asked for on the current device context.
    EXPECT_EQ(braxglIsExtensionSupported("GL_A"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"GL_A", "GL_B", "GL_C", "WGL_ARB_extensions_string"}));
    EXPECT_EQ(driver.wglStringDeviceContext, driver.deviceContext);

    struct Case
    {
        const char* name;
        int supported;
    };
    // Matching is exact and case-sensitive: a prefix, lower case or trailing space does not match.
    const Case cases[] = {{"GL_B", 1}, {"WGL_ARB_extensions_string", 1}, {"gl_a", 0}, {"GL_A ", 0},
                          {"GL_", 0},  {"", 0},                          {"GL_D", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(braxglIsExtensionSupported(c.name), c.supported);
    }
    EXPECT_EQ(braxglIsExtensionSupported(nullptr), 0);
}

TEST(ExtensionList, CutsTheStringAtSingleSpacesOnly)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> names;
    };
    // Every single space ends a name: a trailing space leaves an empty name, two spaces leave a
    // name starting with a space, and an empty string gives one empty name. Duplicates are kept
    // once, and the empty name sorts first.
    const Case cases[] = {
        {"GL_A GL_B ", {"", "GL_A", "GL_B"}},
        {"", {""}},
        {"GL_A  GL_B", {" GL_B", "GL_A"}},
        {"GL_A GL_A", {"GL_A"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        LocalList local;
        BraxGLextensionList_AddSpaceSeparated(&local.list, c.text);
        EXPECT_EQ(local.Names(), c.names);
    }
    LocalList local;
    // A null string adds nothing.
    BraxGLextensionList_AddSpaceSeparated(&local.list, nullptr);
    EXPECT_EQ(local.list.count, 0u);
}

TEST(ExtensionList, InsertsBelowTheFirstNameAndGrowsTheCapacity)
{
    LocalList local;
    const char* names[] = {"GL_D", "GL_F", "GL_B", "GL_G", "GL_C", "GL_E", "GL_H"};
    for (const char* name : names)
        BraxGLextensionList_Insert(&local.list, name, -1);
    // Seven names fill a capacity of 7; the eighth insertion grows it to 15.
    EXPECT_EQ(local.list.capacity, 7u);
    BraxGLextensionList_Insert(&local.list, "GL_A", -1);
    EXPECT_EQ(local.list.capacity, 15u);
    BraxGLextensionList_Insert(&local.list, "GL_0", -1);
    // A length of 4 takes "GL_D" from "GL_Dx", which is held already, so nothing is added; a
    // length of -1 takes the whole string.
    BraxGLextensionList_Insert(&local.list, "GL_Dx", 4);  // a copy of "GL_D": held already
    EXPECT_EQ(local.Names(), (std::vector<std::string>{"GL_0", "GL_A", "GL_B", "GL_C", "GL_D", "GL_E", "GL_F",
                                                       "GL_G", "GL_H"}));

    // When a name is absent the index is where it would be inserted: "GL_" sorts before "GL_0" at
    // 0, and "GL_Z" after all nine at 9. When it is present the index is its position.
    BraxGLextensionSearch search = BraxGLextensionList_Find(&local.list, "GL_");
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.index, 0u);
    search = BraxGLextensionList_Find(&local.list, "GL_Z");
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.index, 9u);
    search = BraxGLextensionList_Find(&local.list, "GL_E");
    EXPECT_TRUE(search.found);
    EXPECT_EQ(search.index, 5u);
}

TEST(ExtensionList, TakesWholeNamesFromTheIndexedStrings)
{
    FakeDriver driver;
    driver.indexedNames = {"GL_Z", "GL_with space", "GL_A"};
    // While indexed strings are offered the old single string is not used, and a name with a space
    // stays whole.
    driver.extensions = "GL_fromTheOldString";
    driver.wglExtensions = "WGL_A";
    EXPECT_EQ(braxglIsExtensionSupported("GL_with space"), 1);
    EXPECT_EQ(braxglIsExtensionSupported("GL_fromTheOldString"), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"GL_A", "GL_Z", "GL_with space", "WGL_A"}));
}

TEST(ExtensionList, AddsTheEmptyNameWithoutTheWGLString)
{
    FakeDriver driver;
    driver.extensions = "GL_A";
    driver.hasWGLExtensionsString = false;
    EXPECT_EQ(braxglIsExtensionSupported("GL_A"), 1);
    // Without the WGL string the set holds an empty name, so the empty string counts as supported.
    EXPECT_EQ(braxglIsExtensionSupported(""), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "GL_A"}));
}

TEST(ExtensionList, IsReadAgainOnlyWhenTheRenderingContextChanges)
{
    FakeDriver driver;
    driver.extensions = "GL_A";
    EXPECT_EQ(braxglIsExtensionSupported("GL_A"), 1);
    driver.extensions = "GL_B";
    EXPECT_EQ(braxglIsExtensionSupported("GL_A"), 1);
    // The changed string is not seen: the set is kept while the rendering context stays the same.
    EXPECT_EQ(driver.extensionStringReads, 1);

    // A new rendering context makes the next query read the strings again, replacing GL_A by GL_B.
    driver.context = reinterpret_cast<HGLRC>(0x1001);
    EXPECT_EQ(braxglIsExtensionSupported("GL_A"), 0);
    EXPECT_EQ(braxglIsExtensionSupported("GL_B"), 1);
    EXPECT_EQ(driver.extensionStringReads, 2);

    // Without a current context nothing is offered, and the driver is not asked.
    driver.context = nullptr;
    EXPECT_EQ(braxglIsExtensionSupported("GL_B"), 0);
    EXPECT_EQ(driver.extensionStringReads, 2);

    // Freeing also resets the library's pointer to null.
    braxglFreeExtensionList();
    EXPECT_EQ(ExtensionList, nullptr);
}

TEST(ExtensionList, FindsNothingWhenTheDriverGivesNoString)
{
    FakeDriver driver;
    // With both GL string functions absent only the WGL names are read.
    driver.missing = {"glGetString", "glGetStringi"};
    driver.wglExtensions = "WGL_A";
    EXPECT_EQ(braxglIsExtensionSupported("GL_A"), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"WGL_A"}));
}
