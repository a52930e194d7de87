/*
 * Tests Loader and Loader_PNG on files written into FileTest's folder. The cases are the choice of
 * loader by file name, the messages logged and posted for files that do not open, and an Image
 * built from a path that reads the header at once and the pixels on LoadMipmaps. They also cover
 * flipped loading, a truncated file, reloading after the file changes, and relative names stored
 * as absolute paths. MessageRecorder captures the logged and posted messages for each check.
 */
#include "MessageRecorder.h"
#include "FileTest.h"
#include "PNGFixture.h"
#include "RecordingImage.h"

#include <BraxCore/IO.h>
#include <BraxImage/Loader.h>
#include <BraxImage/Loader_PNG.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace BraxImage;

namespace
{
    typedef std::vector<std::string> Events;

    // Rows of 3 x 2 RGB8: the first row is bytes 1 to 9, the second 10 to 18.
    const std::vector<uint8_t> RGBRows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

    std::vector<uint8_t> Pixels(const Mipmap& level)
    {
        size_t size = 0;
        EXPECT_TRUE(level.GetDataSize(size));
        if (level.data == nullptr)
            return {};
        return std::vector<uint8_t>(level.data, level.data + size);
    }

    // Moves the file's modification time by whole seconds, as a save a while later would.
    void Touch(const std::string& path, int seconds)
    {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
    }

    bool StartsWith(const std::string& text, const std::string& start)
    {
        return text.compare(0, start.size(), start) == 0;
    }
}

using LoaderTest = FileTest;

TEST_F(LoaderTest, LoaderChosenByExtension)
{
    MessageRecorder messages;
    // The upper-case extension still selects the PNG loader.
    ASSERT_TRUE(PNGFixture::Write(PathOf("ui.PNG"), PNGFixture::EightBit(3, 2, 3, RGBRows)));
    std::unique_ptr<Loader> loader(Loader::Create(PathOf("ui.PNG").c_str(), false));
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(dynamic_cast<Loader_PNG*>(loader.get()), nullptr);
    EXPECT_EQ(std::string(loader->absolutePath), PathOf("ui.PNG"));
    ImageFileInfo info;
    loader->GetImageInfo(info);
    EXPECT_EQ(std::string(info.path), PathOf("ui.PNG"));
    EXPECT_EQ(info.format, ImageFormat_RGB8);
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 2u);
    EXPECT_EQ(info.mipmapCount, 1);
    EXPECT_GT(info.lastModified, 0);
    EXPECT_TRUE(messages.logged.empty());

    // The copies hold valid PNG bytes, so the refusal depends on the name alone. A name without an
    // extension is refused the same way as one ending in .jpg.
    for (const char* name : {"ui.jpg", "ui"})
    {
        std::filesystem::copy_file(PathOf("ui.PNG"), PathOf(name));
        const std::string path = PathOf(name);
        EXPECT_EQ(Loader::Create(path.c_str(), false), nullptr);
        EXPECT_EQ(messages.logged,
                  Events({"BraxImage - Failed to load image: " + path + ". Unsupported file type."}));
        messages.logged.clear();
    }
    EXPECT_TRUE(messages.posted.empty());
}

TEST_F(LoaderTest, FilesThatDoNotOpen)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: the file is not made
        const char* posted;          // start of the one posted error, or null for none
    };
    ASSERT_TRUE(PNGFixture::Write(PathOf("whole.png"), PNGFixture::EightBit(3, 2, 3, RGBRows)));
    const std::vector<uint8_t> whole = PNGFixture::ReadBytes(PathOf("whole.png"));
    // The header claims 1000000 x 1000000 pixels, which Loader_PNG::Open refuses as too large.
    ASSERT_TRUE(PNGFixture::WriteHeaderOnly(PathOf("huge.png"), 1000000, 1000000));
    // A missing file and bytes that are not a PNG are only logged. The failures inside PNG
    // decoding also post one message that names the path.
    const Case cases[] = {
        {"missing.png", {}, nullptr},
        {"x.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '\n'}, nullptr},
        {"cut-in-header.png", std::vector<uint8_t>(whole.begin(), whole.begin() + 24),
         "Loader_PNG::Open() - Failed to read "},
        {"huge.png", PNGFixture::ReadBytes(PathOf("huge.png")), "Loader_PNG::Open() - Image too large: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        if (!c.bytes.empty())
        {
            ASSERT_TRUE(PNGFixture::WriteBytes(path, c.bytes));
        }
        MessageRecorder messages;
        EXPECT_EQ(Loader::Create(path.c_str(), false), nullptr);
        EXPECT_EQ(messages.logged, Events({"BraxImage - Failed to open image file: " + path}));
        if (c.posted == nullptr)
        {
            EXPECT_TRUE(messages.posted.empty());
        }
        else
        {
            ASSERT_EQ(messages.posted.size(), 1u);
            EXPECT_TRUE(StartsWith(messages.posted[0], c.posted)) << messages.posted[0];
            EXPECT_NE(messages.posted[0].find(path), std::string::npos);
        }

        // An image built from a path that does not open has no loader and an empty chain, so it
        // stays empty.
        RecordingImage image(path.c_str());
        EXPECT_EQ(image.loader, nullptr);
        EXPECT_EQ(image.mipmaps.count, 0u);
        EXPECT_FALSE(image.LoadMipmaps());
        EXPECT_EQ(image.GetWidth(), 0u);
    }
}

TEST_F(LoaderTest, ImageFromFileLoadsRowsInOrderOrFlipped)
{
    const std::string path = PathOf("rgb.png");
    ASSERT_TRUE(PNGFixture::Write(path, PNGFixture::EightBit(3, 2, 3, RGBRows)));

    RecordingImage image(path.c_str());
    ASSERT_NE(image.loader, nullptr);
    EXPECT_EQ(image.format, ImageFormat_RGB8);
    // The 3 x 2 header alone gives the chain 3x2 and 1x1. No pixels are read until LoadMipmaps.
    ASSERT_EQ(image.mipmaps.count, 2u);
    EXPECT_EQ(image.GetWidth(), 3u);
    EXPECT_EQ(image.GetMipmap(0).data, nullptr);
    image.TakeEvents();

    ASSERT_TRUE(image.LoadMipmaps());
    EXPECT_EQ(image.TakeEvents(), Events({"changed 0"}));
    const Mipmap& level = image.GetMipmap(0);
    EXPECT_EQ(level.format, ImageFormat_RGB8);
    EXPECT_EQ(level.width, 3u);
    EXPECT_EQ(level.height, 2u);
    EXPECT_EQ(Pixels(level), RGBRows);

    // Loaded levels are not read again while the file stays as it is.
    ASSERT_TRUE(image.LoadMipmaps());
    EXPECT_EQ(image.TakeEvents(), Events());

    RecordingImage flipped(path.c_str());
    flipped.Flip();
    ASSERT_TRUE(flipped.LoadMipmaps());
    // Flipped order puts the second row, bytes 10 to 18, first.
    std::vector<uint8_t> bottomUp(RGBRows.begin() + 9, RGBRows.end());
    bottomUp.insert(bottomUp.end(), RGBRows.begin(), RGBRows.begin() + 9);
    EXPECT_EQ(Pixels(flipped.GetMipmap(0)), bottomUp);

    // Setting pixels from memory lets go of the file.
    ASSERT_TRUE(flipped.SetData(1, 1, ImageFormat_R8, RGBRows.data()));
    EXPECT_EQ(flipped.loader, nullptr);
}

TEST_F(LoaderTest, DamagedPixelsLeaveTheLevelEmpty)
{
    // The varied bytes keep the compressed rows long, so cutting the file in half leaves the
    // header readable but breaks the pixel data.
    std::vector<uint8_t> rows(64 * 64 * 3);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(i * 31 + i / 7);
    const std::string path = PathOf("truncated.png");
    ASSERT_TRUE(PNGFixture::Write(path, PNGFixture::EightBit(64, 64, 3, rows)));
    std::vector<uint8_t> whole = PNGFixture::ReadBytes(path);
    ASSERT_TRUE(PNGFixture::WriteBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)));

    MessageRecorder messages;
    RecordingImage image(path.c_str());
    ASSERT_NE(image.loader, nullptr);
    image.TakeEvents();
    // The read failure is posted, not returned. The level keeps its size, gets no buffer and
    // raises no event.
    EXPECT_TRUE(image.LoadMipmaps());
    EXPECT_EQ(image.TakeEvents(), Events());
    EXPECT_EQ(image.GetMipmap(0).data, nullptr);
    EXPECT_EQ(image.GetMipmap(0).width, 64u);
    ASSERT_EQ(messages.posted.size(), 1u);
    EXPECT_TRUE(StartsWith(messages.posted[0], "Loader_PNG::LoadMipmap() - Failed to read " + path + ": "))
        << messages.posted[0];
    // The file holds only level 0, so asking the loader for level 1 gives false.
    EXPECT_EQ(image.loader->LoadMipmap(1, image.GetMipmap(1)), false);
}

TEST_F(LoaderTest, ReloadsWhenTheFileChanges)
{
    const std::string path = PathOf("changing.png");
    ASSERT_TRUE(PNGFixture::Write(path, PNGFixture::EightBit(3, 2, 3, RGBRows)));
    RecordingImage image(path.c_str());
    ASSERT_TRUE(image.LoadMipmaps());
    EXPECT_FALSE(image.loader->HasFileChanged());
    image.TakeEvents();

    const std::vector<uint8_t> grey = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    ASSERT_TRUE(PNGFixture::Write(path, PNGFixture::EightBit(4, 4, 1, grey)));
    // Shifting the modification time by 10 seconds makes the rewrite register as a change however
    // coarse the file system's timestamps are.
    Touch(path, 10);
    EXPECT_TRUE(image.loader->HasFileChanged());
    ASSERT_TRUE(image.LoadMipmaps());
    // The reload deletes the old chain from the last level to the first, records the reload, then
    // loads level 0 of the new 4 x 4 grey image, whose chain has 3 levels.
    EXPECT_EQ(image.TakeEvents(), Events({"deleted 1", "deleted 0", "reload", "changed 0"}));
    EXPECT_EQ(image.format, ImageFormat_R8);
    ASSERT_EQ(image.mipmaps.count, 3u);
    EXPECT_EQ(Pixels(image.GetMipmap(0)), grey);
    EXPECT_FALSE(image.loader->HasFileChanged());

    // A file that disappears counts as changed; the loaded pixels stay.
    std::filesystem::remove(path);
    EXPECT_TRUE(image.loader->HasFileChanged());
    EXPECT_TRUE(image.LoadMipmaps());
    EXPECT_EQ(image.TakeEvents(), Events());
    EXPECT_EQ(Pixels(image.GetMipmap(0)), grey);
}

TEST_F(LoaderTest, RelativeNamesHoldTheirFolder)
{
    ASSERT_TRUE(PNGFixture::Write(PathOf("relative.png"), PNGFixture::EightBit(3, 2, 3, RGBRows)));
    // The name is resolved against the working directory when the image is built. Restoring the
    // directory before loading shows that the stored absolute path is the one used.
    const std::string previous = BraxCore::IO::GetCurrentDirectory();
    BraxCore::IO::SetCurrentDirectory(this->folder.c_str());
    RecordingImage image("relative.png");
    BraxCore::IO::SetCurrentDirectory(previous.c_str());

    ASSERT_NE(image.loader, nullptr);
    EXPECT_EQ(std::string(image.loader->absolutePath), PathOf("relative.png"));
    // The file is still found after the working directory has moved on.
    ASSERT_TRUE(image.LoadMipmaps());
    EXPECT_EQ(Pixels(image.GetMipmap(0)), RGBRows);
}
