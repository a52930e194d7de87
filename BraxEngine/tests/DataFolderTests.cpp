/*
 * Checks the data folder that the build assembles at BRAX_DATA_DIR, and that the user config
 * beside the test executable points the engine at that same folder.
 */
#include <BraxEngine/Config.h>

#include "EngineStateReset.h"

#include <BraxCore/IO.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    TEST(DataFolder, TheBuildAssemblesTheDataFolder)
    {
        const std::filesystem::path data = BRAX_DATA_DIR;
        EXPECT_TRUE(std::filesystem::is_directory(data / "engine"));
        EXPECT_TRUE(std::filesystem::is_directory(data / "var" / "logs"));
        const char* const fonts[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                     "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"};
        for (const char* font : fonts)
        {
            SCOPED_TRACE(font);
            // file_size throws for a missing font, which fails the test just as an empty file
            // does.
            EXPECT_GT(std::filesystem::file_size(data / "engine" / "fonts" / font), 0u);
        }
    }

    TEST(DataFolder, TheConfigBesideTheTestsNamesTheDataFolder)
    {
        ResetEngineConfiguration();
        const std::filesystem::path previous = std::filesystem::current_path();
        // Read through /proc/self/exe, so this needs Linux. The current directory is switched for
        // LoadUserConfig and restored before any ASSERT can return early.
        const std::filesystem::path executableFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        BraxCore::IO::SetCurrentDirectory(executableFolder.c_str());
        EXPECT_TRUE(BraxEngine::LoadUserConfig());
        BraxCore::IO::SetCurrentDirectory(previous.c_str());
        ASSERT_NE(BraxEngine::dataDirectory, nullptr);
        EXPECT_TRUE(std::filesystem::equivalent(BraxEngine::dataDirectory, BRAX_DATA_DIR));
        ResetEngineConfiguration();
    }
}
