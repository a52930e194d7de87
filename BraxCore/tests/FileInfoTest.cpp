/*
 * Tests IO::FileInfo, which records a path as given, its absolute form, its size, its modification
 * time and whether it is a folder. Each test works inside a ScratchFolder. A missing path leaves
 * null texts and zero numbers, and copies and SetPath keep texts of their own.
 */
#include "ScratchFolder.h"

#include <BraxCore/FileInfo.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace BraxCore;

TEST(FileInfo, DescribesAFileAndAFolder)
{
    ScratchFolder folder;
    std::string file = folder.Write("seven.txt", "1234567");
    // The access time is 1000000000 and the modification time 1234567890, so lastModified can be
    // checked exactly.
    utimbuf times = {1000000000, 1234567890};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    // Changing the working directory makes the relative "seven.txt" resolve inside the folder, so
    // its absolutePath equals the written file's path.
    IO::SetCurrentDirectory(folder.path.c_str());

    IO::FileInfo info("seven.txt");
    EXPECT_STREQ(info.path, "seven.txt");
    EXPECT_EQ(std::string(info.absolutePath), file);
    EXPECT_EQ(info.size, 7);
    EXPECT_EQ(info.lastModified, 1234567890);
    EXPECT_FALSE(info.isDirectory);

    IO::FileInfo self(folder.path.c_str());
    EXPECT_TRUE(self.isDirectory);
    EXPECT_EQ(std::string(self.absolutePath), folder.path);
}

TEST(FileInfo, MissingFileHasNullTextsAndStaysMissingInCopies)
{
    ScratchFolder folder;
    IO::FileInfo missing((folder / "missing.txt").c_str());
    EXPECT_EQ(missing.path, nullptr);
    EXPECT_EQ(missing.absolutePath, nullptr);
    EXPECT_EQ(missing.size, 0);
    EXPECT_EQ(missing.lastModified, 0);
    EXPECT_FALSE(missing.isDirectory);

    IO::FileInfo present(folder.Write("present.txt", "abc").c_str());
    // Assigning a missing file's info clears the texts and size the target held.
    present = missing;
    EXPECT_EQ(present.path, nullptr);
    EXPECT_EQ(present.absolutePath, nullptr);
    EXPECT_EQ(present.size, 0);

    IO::FileInfo copied(missing);
    EXPECT_EQ(copied.path, nullptr);
}

TEST(FileInfo, CopyAndSetPathOwnTheirTexts)
{
    ScratchFolder folder;
    IO::FileInfo original(folder.Write("a.txt", "abc").c_str());
    IO::FileInfo copy;
    copy = original;
    ASSERT_NE(copy.path, nullptr);
    EXPECT_NE(copy.path, original.path);
    EXPECT_STREQ(copy.path, original.path);
    EXPECT_STREQ(copy.absolutePath, original.absolutePath);
    EXPECT_EQ(copy.size, 3);

    // Passing its own path must still leave the same text; SetPath(nullptr) stores an empty
    // string, not null.
    copy.SetPath(copy.path);    // its own text
    EXPECT_STREQ(copy.path, original.path);
    copy.SetPath(nullptr);
    EXPECT_STREQ(copy.path, "");
}
