/*
 * Checks FontInfo's defaults, its copy constructor and its ==. A copy shares the path and family
 * pointers but holds its own style words. Equality compares the request's fields but ignores the
 * character set and the order and case of the style words.
 */
#include <BraxType/FontInfo.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace BraxType;

TEST(FontInfo, DefaultsAskForTenPointsAt96DpiWithLCDRendering)
{
    FontInfo info;
    EXPECT_EQ(info.path, nullptr);
    EXPECT_EQ(info.family, nullptr);
    EXPECT_EQ(info.reserved, 0);
    EXPECT_EQ(info.styles.root, nullptr);
    EXPECT_EQ(info.sizeInPoints, 10.0f);
    EXPECT_EQ(info.sizeInPixels, 0.0f);
    EXPECT_EQ(info.dpiX, 96u);
    EXPECT_EQ(info.dpiY, 96u);
    EXPECT_EQ(info.options, 2u);
    EXPECT_EQ(info.alphaScale, 1.0f);

    // 95 characters: the 94 from ! onward in code order, and then the space last.
    ASSERT_EQ(std::strlen(info.characters), 95u);
    for (int index = 0; index < 94; ++index)
        EXPECT_EQ(info.characters[index], '!' + index);
    EXPECT_EQ(info.characters[94], ' ');
}

TEST(FontInfo, CopyKeepsBorrowedTextsAndGivesNullCharactersTheDefaultSet)
{
    FontInfo info;
    info.path = "/fonts/a.ttf";
    info.family = "DejaVu Sans";
    info.characters = nullptr;
    AddStyles(info.styles, "Bold Italic");
    info.sizeInPixels = 13.0f;

    // With characters null, the copy falls back to DefaultCharacterSet.
    FontInfo copy(info);
    EXPECT_EQ(copy.path, info.path);
    EXPECT_EQ(copy.family, info.family);
    EXPECT_EQ(copy.characters, DefaultCharacterSet);
    // The words are equal but lie at different addresses, so the copy owns its own word text.
    EXPECT_NE(copy.styles.root->start, info.styles.root->start);
    EXPECT_TRUE(copy == info);
}

TEST(FontInfo, Equality)
{
    struct Case { const char* name; void (*change)(FontInfo&); bool equal; };
    const Case cases[] = {
        {"characters", [](FontInfo& f) { f.characters = "abc"; }, true},
        {"style order and case", [](FontInfo& f) { ClearStyles(f.styles); AddStyles(f.styles, "italic BOLD"); }, true},
        {"family case", [](FontInfo& f) { f.family = "dejavu sans"; }, false},
        {"path", [](FontInfo& f) { f.path = "/fonts/b.ttf"; }, false},
        {"null path", [](FontInfo& f) { f.path = nullptr; }, false},
        {"one style fewer", [](FontInfo& f) { ClearStyles(f.styles); AddStyles(f.styles, "Bold"); }, false},
        {"reserved", [](FontInfo& f) { f.reserved = 1; }, false},
        {"dpiX", [](FontInfo& f) { f.dpiX = 72; }, false},
        {"dpiY", [](FontInfo& f) { f.dpiY = 72; }, false},
        {"options", [](FontInfo& f) { f.options = 0; }, false},
        {"points", [](FontInfo& f) { f.sizeInPoints = 9.0f; }, false},
        {"pixels", [](FontInfo& f) { f.sizeInPixels = 1.0f; }, false},
        {"alphaScale", [](FontInfo& f) { f.alphaScale = 2.0f; }, false},
    };
    // Each case changes one field of a copy and checks == in both directions.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontInfo a;
        a.path = "/fonts/a.ttf";
        a.family = "DejaVu Sans";
        AddStyles(a.styles, "Bold Italic");
        FontInfo b(a);
        c.change(b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
    }
}

TEST(FontInfo, ANaNSizeNeverEqualsItself)
{
    FontInfo info;
    // NaN is unequal to every float, itself included, so a description holding it never equals
    // even its own copy.
    info.sizeInPixels = std::nanf("");
    FontInfo copy(info);
    EXPECT_FALSE(copy == info);
}
