/*
 * Tests a progress writer that Open points at the file named by an environment variable: each
 * write must leave only the latest frame count, game time and world time. With no variable set,
 * Open succeeds and writes go nowhere; a path inside a missing folder makes Open fail.
 */
#include <BraxEngine/FrameProgressFile.h>

#include "TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using BraxEngine::FrameProgressFile;

namespace
{
    // A file that cannot be opened reads as an empty string.
    std::string Contents(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
}

TEST(FrameProgressFileTest, EachWriteLeavesOnlyTheLatestFramesGameTimeAndWorldTime)
{
    // A long line first: a shorter one after it must not keep its tail.
    TemporaryWorkingFolder folder;
    std::string path = folder.path + "/progress";
    setenv(FrameProgressFile::variableName, path.c_str(), 1);
    FrameProgressFile progress;
    ASSERT_TRUE(progress.Open());
    progress.Write(123456789, 98765.4321, 12345.678);
    progress.Write(7, 2.5, 0.25);
    std::istringstream line(Contents(path));
    unsigned long long frames = 0;
    double seconds = 0.0;
    double worldSeconds = 0.0;
    std::string rest;
    ASSERT_TRUE(line >> frames >> seconds >> worldSeconds);
    EXPECT_EQ(frames, 7u);
    EXPECT_DOUBLE_EQ(seconds, 2.5);
    EXPECT_DOUBLE_EQ(worldSeconds, 0.25);
    // Leftover digits from the longer first line would be read here.
    EXPECT_FALSE(line >> rest) << rest;
    unsetenv(FrameProgressFile::variableName);
}

TEST(FrameProgressFileTest, NoVariableWritesNothingAndAnUnwritablePathIsRefused)
{
    TemporaryWorkingFolder folder;
    unsetenv(FrameProgressFile::variableName);
    FrameProgressFile progress;
    EXPECT_TRUE(progress.Open());
    progress.Write(1, 1.0, 1.0);

    std::string path = folder.path + "/no-such-folder/progress";
    setenv(FrameProgressFile::variableName, path.c_str(), 1);
    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(progress.Open());
    progress.Write(1, 1.0, 1.0);
    unsetenv(FrameProgressFile::variableName);
}
