/*
 * Loads every generated texture and the named sounds under BRAX_DATA_DIR through the engine's
 * loaders. PNGs are read into mipmaps, and the first valid level must have power-of-two sides and
 * data. Sounds play through AudioComposer on OpenAL's null driver and must print nothing.
 */
#include <BraxEngine/AudioComposer.h>
#include <BraxImage/Image.h>

#include "EngineStateReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The generated textures and sounds of the data folder, read through the
// engine's own loaders.

namespace
{
    // Lists the files in BRAX_DATA_DIR/folder that end in extension, sorted so the order is
    // stable. The error_code overload makes a missing folder give an empty list instead of
    // throwing, and the size assertion then fails.
    std::vector<std::string> DataFiles(const char* folder, const char* extension)
    {
        std::vector<std::string> files;
        const std::filesystem::path path = std::filesystem::path(BRAX_DATA_DIR) / folder;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path, error))
        {
            if (entry.path().extension() == extension)
                files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // value & (value - 1) clears the lowest set bit: 8 & 7 = 0 is a power of two, 6 & 5 = 4 is
    // not. Zero is excluded explicitly.
    bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }
}

TEST(GameDataFiles, EveryTextureLoadsThroughThePNGLoaderSizedInPowersOfTwo)
{
    const std::vector<std::string> files = DataFiles("textures", ".png");
    // A diffuse and a normal map for each of the game's surfaces.
    ASSERT_GE(files.size(), 28u);
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        BraxImage::Image image(file.c_str());
        ASSERT_TRUE(image.LoadMipmaps());
        uint32_t first = 0, last = 0;
        ASSERT_TRUE(image.GetValidMipmapRange(first, last));
        const BraxImage::Mipmap& level = image.GetMipmap(first);
        EXPECT_TRUE(IsPowerOfTwo(level.width)) << level.width;
        EXPECT_TRUE(IsPowerOfTwo(level.height)) << level.height;
        EXPECT_NE(nullptr, level.data);
    }
}

TEST(GameDataFiles, EverySoundPlaysThroughTheAudioStreamer)
{
    ResetEngineConfiguration();
    // The last argument 0 keeps any ALSOFT_DRIVERS already set. Otherwise the null driver lets
    // playback run without an audio device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(BraxEngine::AudioComposer::Startup());
    const char* names[] = {"pistol01", "pistol02", "pistol03", "arfire", "arfire02", "arfire03",
                           "pistol-reload", "ar-reload"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(BRAX_DATA_DIR) + "/sounds/" + name + ".wav";
        testing::internal::CaptureStdout();
        const bool played = BraxEngine::AudioComposer::Play(path.c_str());
        // Waiting before ending the capture includes any message printed while the sound plays.
        BraxEngine::AudioComposer::WaitForSounds();
        const std::string messages = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(played) << messages;
        // Any printed message fails the sound even if Play returned true.
        EXPECT_EQ("", messages);
    }
    BraxEngine::AudioComposer::Shutdown();
    ResetEngineConfiguration();
}
