/*
 * Tests Texture2D, which holds an image as mipmap levels along with flags for what has changed in
 * its filter, wrap and data. It also tests Texture2DLibrary, which shares textures loaded from
 * files through reference counts. Pictures are written with WriteTestPNG to paths from
 * TestFilePath, and each test removes its own files. The library tests release every reference
 * they take, or call Shutdown, so the library's dictionary starts empty for the next test. The
 * anisotropy test resets the engine configuration before each case and again at the end.
 */
#include "EngineStateReset.h"
#include "TestPNG.h"

#include <BraxEngine/Config.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/Texture2DLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using BraxEngine::Texture2D;
using BraxEngine::Texture2DLibrary;
using BraxImage::ImageFormat_RGBA8;

namespace
{
    std::vector<uint32_t> ChangedLevels(const Texture2D& texture)
    {
        // changedLevels lists level indices in the order they were first flagged.
        return std::vector<uint32_t>(texture.changedLevels.buffer, texture.changedLevels.buffer + texture.changedLevels.count);
    }

    std::vector<uint8_t> LevelBytes(const Texture2D& texture, uint32_t level)
    {
        const BraxImage::Mipmap& mipmap = texture.GetMipmap(level);
        // Assumes four bytes per pixel, which is true of the RGBA8 levels these tests make.
        return std::vector<uint8_t>(mipmap.data, mipmap.data + mipmap.width * mipmap.height * 4);
    }

    // A 4 x 4 RGBA picture whose rows are one colour each, top row red.
    std::vector<uint8_t> StripedRows()
    {
        // Each row repeats one colour across its four pixels, giving 64 bytes with the top row
        // first.
        const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        std::vector<uint8_t> rows;
        for (const auto& colour : colours)
            for (int column = 0; column < 4; ++column)
                rows.insert(rows.end(), colour, colour + 4);
        return rows;
    }
}

TEST(Texture2D, StartsWithItsDefaultsAndEverythingChanged)
{
    // A texture built with no arguments has no levels, yet its three change flags start set. Its
    // reference count starts at 1.
    Texture2D texture;
    EXPECT_EQ(texture.filter, 2);
    EXPECT_EQ(texture.anisotropy, 1);
    EXPECT_EQ(texture.wrapMode, 0);
    EXPECT_EQ(texture.framebuffers.root, nullptr);
    EXPECT_EQ(texture.rendererData, nullptr);
    EXPECT_EQ(texture.referenceCount, 1);
    EXPECT_TRUE(texture.filterChanged);
    EXPECT_TRUE(texture.wrapChanged);
    EXPECT_TRUE(texture.dataChanged);
    EXPECT_EQ(texture.changedLevels.count, 0u);
    EXPECT_TRUE(texture.flipped);
    EXPECT_EQ(texture.mipmaps.count, 0u);
}

TEST(Texture2D, StoresRowsBottomUp)
{
    // The rows are given top first. The texture keeps the last row first, so the bytes 5 and 6
    // open level 0.
    const uint8_t rows[3][2 * 4] = {
        {1, 1, 1, 1, 2, 2, 2, 2}, {3, 3, 3, 3, 4, 4, 4, 4}, {5, 5, 5, 5, 6, 6, 6, 6}};
    Texture2D texture(2, 3, ImageFormat_RGBA8, rows);
    ASSERT_GE(texture.mipmaps.count, 1u);
    const std::vector<uint8_t> expected = {5, 5, 5, 5, 6, 6, 6, 6, 3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2};
    EXPECT_EQ(LevelBytes(texture, 0), expected);
    // Building a texture from pixels flags level 0 as changed.
    EXPECT_EQ(ChangedLevels(texture), std::vector<uint32_t>{0});
    EXPECT_TRUE(texture.dataChanged);

    // A render target: a level with its size and no pixels.
    Texture2D target(16, 8, ImageFormat_RGBA8, nullptr);
    EXPECT_EQ(target.GetWidth(), 16u);
    EXPECT_EQ(target.GetHeight(), 8u);
    EXPECT_EQ(target.GetMipmap(0).data, nullptr);
}

TEST(Texture2D, ChangesAreFlaggedAndLevelsListedOnce)
{
    Texture2D texture(4, 4, ImageFormat_RGBA8, nullptr);
    // The flags are cleared so that only the calls below can set dataChanged.
    texture.filterChanged = texture.wrapChanged = texture.dataChanged = false;
    texture.OnMipmapChanged(2);
    // Level 2 is flagged twice but listed once. Level 0 is already listed from the constructor, so
    // the list reads 0, 2, 1.
    texture.OnMipmapChanged(2);
    texture.OnMipmapChanged(1);
    EXPECT_TRUE(texture.dataChanged);
    EXPECT_EQ(ChangedLevels(texture), (std::vector<uint32_t>{0, 2, 1}));

    struct Case
    {
        const char* name;
        void (*change)(Texture2D&);
        bool filterChanged;
        bool wrapChanged;
        bool dataChanged;
    };
    // Filter and anisotropy both set filterChanged, wrap sets only wrapChanged, and adding or
    // dropping a level sets only dataChanged.
    const Case cases[] = {
        {"filter", [](Texture2D& t) { t.SetFilter(1); }, true, false, false},
        {"anisotropy", [](Texture2D& t) { t.SetAnisotropy(8); }, true, false, false},
        {"wrap", [](Texture2D& t) { t.SetWrapMode(2); }, false, true, false},
        {"level dropped", [](Texture2D& t) { t.OnMipmapDeleted(0); }, false, false, true},
        {"level added", [](Texture2D& t) { t.OnMipmapAdded(3); }, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The flags are cleared before each case, so each expectation shows only what that one
        // call set.
        texture.filterChanged = texture.wrapChanged = texture.dataChanged = false;
        c.change(texture);
        EXPECT_EQ(texture.filterChanged, c.filterChanged);
        EXPECT_EQ(texture.wrapChanged, c.wrapChanged);
        EXPECT_EQ(texture.dataChanged, c.dataChanged);
    }
    // Besides setting flags, the setters keep the values they were given.
    EXPECT_EQ(texture.filter, 1);
    EXPECT_EQ(texture.anisotropy, 8);
    EXPECT_EQ(texture.wrapMode, 2);
}

TEST(Texture2D, FromAFileLoadsBottomUpAndGeneratesTheMissingLevels)
{
    const std::string path = TestFilePath("striped.png");
    ASSERT_TRUE(WriteTestPNG(path, 4, 4, StripedRows()));
    {
        Texture2D texture(path.c_str());
        // A 4 by 4 picture gives three levels, 4, 2 and 1 pixels wide. Only level 0 comes from the
        // file; levels 1 and 2 are generated.
        ASSERT_EQ(texture.mipmaps.count, 3u);
        const std::vector<uint8_t> level0 = LevelBytes(texture, 0);
        // Bottom row (white) first, top row (red) last.
        EXPECT_EQ(std::vector<uint8_t>(level0.begin(), level0.begin() + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
        EXPECT_EQ(std::vector<uint8_t>(level0.end() - 4, level0.end()), (std::vector<uint8_t>{255, 0, 0, 255}));
        for (uint32_t level = 1; level < 3; ++level)
            EXPECT_NE(texture.GetMipmap(level).data, nullptr) << "level " << level;
        std::vector<uint32_t> changed = ChangedLevels(texture);
        std::sort(changed.begin(), changed.end());
        // The list is sorted because only which levels were flagged is checked, not their order.
        EXPECT_EQ(changed, (std::vector<uint32_t>{0, 1, 2}));
    }
    // The texture was destroyed at the end of the block above, before its file is removed here.
    std::remove(path.c_str());

    // Loading a file that does not exist still builds a texture, with width 0.
    Texture2D missing(TestFilePath("missing.png").c_str());
    EXPECT_EQ(missing.GetWidth(), 0u);
}

TEST(Texture2DLibrary, SharesTexturesByReferenceCount)
{
    const std::string path = TestFilePath("shared.png");
    ASSERT_TRUE(WriteTestPNG(path, 4, 4, StripedRows()));

    Texture2D* first = Texture2DLibrary::Acquire(path.c_str());
    // The same path twice gives the same texture with two references, and only one dictionary
    // entry.
    Texture2D* second = Texture2DLibrary::Acquire(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->referenceCount, 2);
    EXPECT_TRUE(first->filterChanged);
    EXPECT_EQ(first->GetWidth(), 4u);
    EXPECT_EQ(Texture2DLibrary::textures.count, 1u);

    // Unacquire lowers the count. The entry leaves the dictionary only when the last reference
    // goes.
    Texture2DLibrary::Unacquire(first);
    EXPECT_EQ(second->referenceCount, 1);
    EXPECT_EQ(Texture2DLibrary::textures.count, 1u);
    Texture2DLibrary::Unacquire(second);
    EXPECT_EQ(Texture2DLibrary::textures.count, 0u);

    // A file that cannot be read still gives a cached texture, without levels.
    const std::string missingPath = TestFilePath("no-such-file.png");
    Texture2D* missing = Texture2DLibrary::Acquire(missingPath.c_str());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->mipmaps.count, 0u);
    // Even a missing file is cached, so a second Acquire returns the same texture, which must then
    // be released twice.
    EXPECT_EQ(Texture2DLibrary::Acquire(missingPath.c_str()), missing);
    Texture2DLibrary::Unacquire(missing);
    Texture2DLibrary::Unacquire(missing);
    EXPECT_EQ(Texture2DLibrary::textures.count, 0u);

    // A texture the library never held goes at its last reference all the same.
    Texture2D* loose = new Texture2D(1, 1, ImageFormat_RGBA8, nullptr);
    // The count is set to 2 by hand, so the first Unacquire only lowers it to 1.
    loose->referenceCount = 2;
    Texture2DLibrary::Unacquire(loose);
    EXPECT_EQ(loose->referenceCount, 1);
    Texture2DLibrary::Unacquire(loose);   // deleted: the sanitizer would see a leak otherwise
    std::remove(path.c_str());
}

// A material file names its textures by any bytes; the library's dictionary
// reads names as UTF-8 and stops at a byte it cannot read.
TEST(Texture2DLibrary, FilesWhoseNamesDifferInAnyByteGiveTexturesOfTheirOwn)
{
    struct Case
    {
        const char* what;
        const char* first;
        const char* second;
    };
    // In the first two cases the two names are the same up to a byte that is not valid UTF-8, so
    // they would clash if the dictionary's key stopped at that byte. In the third, a backslash
    // escape written out as text must stay apart from the single byte it spells.
    const Case cases[] = {
        {"a byte past what UTF-8 uses", "tex\xF8" "a.png", "tex\xF8" "b.png"},
        {"Latin-1", "F\xFC\xDF" "e_L.png", "F\xFC\xDF" "e_R.png"},
        {"the escape spelled out", "E\\xF8.png", "E\xF8.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string first = TestFilePath(c.first), second = TestFilePath(c.second);
        ASSERT_TRUE(WriteTestPNG(first, 1, 1, {255, 0, 0, 255}));
        // The widths of 1 and 2 show which file each texture was loaded from.
        ASSERT_TRUE(WriteTestPNG(second, 2, 1, {0, 255, 0, 255, 0, 255, 0, 255}));
        Texture2D* firstTexture = Texture2DLibrary::Acquire(first.c_str());
        Texture2D* secondTexture = Texture2DLibrary::Acquire(second.c_str());
        ASSERT_NE(firstTexture, secondTexture);
        EXPECT_EQ(firstTexture->GetWidth(), 1u);
        EXPECT_EQ(secondTexture->GetWidth(), 2u);
        // Acquiring second again adds a reference, which is why secondTexture is released twice
        // below.
        EXPECT_EQ(Texture2DLibrary::Acquire(second.c_str()), secondTexture);
        EXPECT_EQ(Texture2DLibrary::textures.count, 2u);
        Texture2DLibrary::Unacquire(firstTexture);
        Texture2DLibrary::Unacquire(secondTexture);
        Texture2DLibrary::Unacquire(secondTexture);
        EXPECT_EQ(Texture2DLibrary::textures.count, 0u);
        std::remove(first.c_str());
        std::remove(second.c_str());
    }
}

TEST(Texture2DLibrary, NewTexturesTakeTheConfiguredAnisotropy)
{
    const std::string path = TestFilePath("anisotropic.png");
    const std::string configPath = TestFilePath("anisotropy.lua");
    ASSERT_TRUE(WriteTestPNG(path, 4, 4, StripedRows()));
    FILE* config = std::fopen(configPath.c_str(), "w");
    ASSERT_NE(config, nullptr);
    std::fputs("Display.Textures.Anisotropy = 4\n", config);
    std::fclose(config);

    struct Case
    {
        const char* name;
        const char* configFile;
        int anisotropy;
    };
    // With no configuration file, new textures take 16; the file written above sets 4.
    const Case cases[] = {{"built-in default", nullptr, 16}, {"configured", configPath.c_str(), 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The configuration script is rebuilt for each case, so the first case sees only the
        // built-in default.
        ResetEngineConfiguration();
        ASSERT_TRUE(BraxEngine::CreateConfigScript());
        if (c.configFile != nullptr)
        {
            ASSERT_TRUE(BraxEngine::ExecuteConfigFile(c.configFile));
        }
        // Each case loads the file afresh, because the previous case's Unacquire emptied the
        // library.
        Texture2D* texture = Texture2DLibrary::Acquire(path.c_str());
        EXPECT_EQ(texture->anisotropy, c.anisotropy);
        EXPECT_TRUE(texture->filterChanged);
        Texture2DLibrary::Unacquire(texture);
    }
    ResetEngineConfiguration();
    std::remove(path.c_str());
    std::remove(configPath.c_str());
}

TEST(Texture2DLibrary, ShutdownDeletesTexturesStillHeld)
{
    const std::string a = TestFilePath("a.png");
    const std::string b = TestFilePath("b.png");
    ASSERT_TRUE(WriteTestPNG(a, 4, 4, StripedRows()));
    ASSERT_TRUE(WriteTestPNG(b, 4, 4, StripedRows()));
    // File a is held twice and b once, and Shutdown must delete both whatever their counts.
    Texture2DLibrary::Acquire(a.c_str());
    Texture2DLibrary::Acquire(a.c_str());
    Texture2DLibrary::Acquire(b.c_str());
    EXPECT_EQ(Texture2DLibrary::textures.count, 2u);
    Texture2DLibrary::Shutdown();
    EXPECT_EQ(Texture2DLibrary::textures.count, 0u);
    // Acquiring afterwards loads the file afresh.
    Texture2D* again = Texture2DLibrary::Acquire(a.c_str());
    // A new texture's count of 1 shows that the old one, held twice, is gone.
    EXPECT_EQ(again->referenceCount, 1);
    // Calling Shutdown again leaves the library empty for the tests that follow.
    Texture2DLibrary::Shutdown();
    std::remove(a.c_str());
    std::remove(b.c_str());
}

TEST(Texture2DLibrary, BlackTextureIsMadeOnce)
{
    // The black texture is a single RGBA8 pixel of 0, 0, 0, 255. It is made on the first call and
    // the same one is returned by every later call.
    Texture2D* black = Texture2DLibrary::GetBlackTexture();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(Texture2DLibrary::GetBlackTexture(), black);
    EXPECT_EQ(black->GetWidth(), 1u);
    EXPECT_EQ(black->GetHeight(), 1u);
    EXPECT_EQ(black->GetMipmap(0).format, ImageFormat_RGBA8);
    EXPECT_EQ(LevelBytes(*black, 0), (std::vector<uint8_t>{0, 0, 0, 255}));
}
