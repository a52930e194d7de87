/*
 * Exercises the IO helpers against real files in a ScratchFolder: opening by flag values, opening
 * regular files only, measuring size, the cached working directory, scanning path text and folding
 * to absolute paths. Several tests change the process's working directory through
 * IO::SetCurrentDirectory, and GetAbsolutePath resolves against it, so the last directory set
 * stays in force for whatever runs after.
 */
#include "ScratchFolder.h"

#include <BraxCore/IO.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace BraxCore;

TEST(IOOpen, FlagsChooseTheMode)
{
    // Each file starts as "old"; a writable stream then gets "new".
    struct Case { std::uint32_t flags; bool opens; const char* contents; };
    // All sixteen flag values are listed. opens says whether Open returns a stream, and contents
    // is the file's text after "new" is written to the streams opened with IO::OpenWrite.
    const Case cases[] = {
        {0, false, "old"}, {1, false, "old"}, {8, false, "old"}, {9, false, "old"},
        {2, true, "old"}, {3, true, "old"}, {10, true, "old"}, {11, true, "old"},
        {4, true, "new"}, {5, true, "new"},
        {12, true, "oldnew"}, {13, true, "oldnew"},
        {6, true, "new"}, {7, true, "new"},
        {14, true, "oldnew"}, {15, true, "oldnew"},
    };
    ScratchFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Rewritten each round, so every case starts from the same three-byte file.
        std::string path = folder.Write("file.txt", "old");
        std::FILE* stream = IO::Open(c.flags, path.c_str());
        ASSERT_EQ(stream != nullptr, c.opens);
        if (stream != nullptr)
        {
            if ((c.flags & IO::OpenWrite) != 0)
                std::fputs("new", stream);
            std::fclose(stream);
        }
        EXPECT_EQ(ReadWholeFile(path), c.contents);
    }
}

TEST(IOOpen, FailsForANullPathOrAMissingFile)
{
    ScratchFolder folder;
    EXPECT_EQ(IO::Open(IO::OpenRead, nullptr), nullptr);
    EXPECT_EQ(IO::Open(IO::OpenRead, (folder / "missing.txt").c_str()), nullptr);
    EXPECT_EQ(IO::Open(IO::OpenWrite, (folder / "no/such/folder.txt").c_str()), nullptr);
}

TEST(IOOpenRegularFile, OpensRegularFilesAloneWithoutWaiting)
{
    ScratchFolder folder;
    std::string file = folder.Write("file.txt", "contents");
    std::string pipe = folder / "pipe.txt";
    // mkfifo and symlink supply the non-regular and the indirect cases; without them the table
    // below would test nothing, hence ASSERT.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string link = folder / "link.txt";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

    struct Case { std::string path; bool opens; bool nonRegular; };
    // A symlink to a regular file opens like the file itself. The folder, the pipe and /dev/null
    // are reported non-regular and refused, and a missing path is neither non-regular nor opened.
    const Case cases[] = {
        {file, true, false},
        {link, true, false},
        {folder.MakeFolder("folder.txt"), false, true},
        {pipe, false, true},    // no writer: a plain open would wait for one
        {"/dev/null", false, true},
        {folder / "missing.txt", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IO::NamesNonRegularFile(c.path.c_str()), c.nonRegular);
        std::FILE* stream = IO::OpenRegularFile(c.path.c_str());
        ASSERT_EQ(stream != nullptr, c.opens);
        if (stream == nullptr)
            continue;
        char read[16] = {};
        // Every stream that opens here reads back the eight bytes of "contents", and the failing
        // fputc shows it was not opened for writing.
        EXPECT_EQ(std::fread(read, 1, sizeof(read), stream), 8u);
        EXPECT_STREQ(read, "contents");
        EXPECT_EQ(std::fputc('x', stream), EOF) << "opened for writing";
        std::fclose(stream);
    }
    EXPECT_EQ(IO::OpenRegularFile(nullptr), nullptr);
    EXPECT_FALSE(IO::NamesNonRegularFile(nullptr));
}

TEST(IOGetFileSize, MeasuresWithoutMovingThePosition)
{
    ScratchFolder folder;
    std::FILE* stream = IO::Open(IO::OpenRead, folder.Write("ten.bin", "0123456789").c_str());
    ASSERT_NE(stream, nullptr);
    // The position is moved off zero so the test can tell whether GetFileSize puts it back where
    // it found it.
    std::fseek(stream, 4, SEEK_SET);
    EXPECT_EQ(IO::GetFileSize(stream), 10);
    EXPECT_EQ(std::ftell(stream), 4);
    std::fclose(stream);
}

TEST(IOWorkingDirectory, IsCachedUntilChanged)
{
    ScratchFolder folder;
    std::string inner = folder.MakeFolder("inner");

    IO::SetCurrentDirectory(folder.path.c_str());
    const char* first = IO::GetCurrentDirectory();
    EXPECT_STREQ(first, folder.path.c_str());
    // The same pointer on a second call shows the result is cached rather than fetched again.
    EXPECT_EQ(IO::GetCurrentDirectory(), first);

    IO::SetCurrentDirectory("inner");
    EXPECT_STREQ(IO::GetCurrentDirectory(), inner.c_str());

    // A failed change keeps the directory but still drops the cache.
    IO::SetCurrentDirectory("missing");
    // The refetched directory is still inner, since the failed change left the process where it
    // was.
    EXPECT_STREQ(IO::GetCurrentDirectory(), inner.c_str());

    IO::SetCurrentDirectory("/");
    EXPECT_STREQ(IO::GetCurrentDirectory(), "/");
}

TEST(IOText, SeparatorsSlashesAndExtensions)
{
    // The multi-byte characters must pass through untouched; only the backslash separators change.
    char windowsPath[] = "C:\\Donn\xc3\xa9""es\\a/b";
    EXPECT_STREQ(IO::ConvertSeparators(windowsPath, '/'), "C:/Donn\xc3\xa9""es/a/b");

    const char* nested = "dir.d/sub\\file";
    // The result, offset 5, is the forward slash; the backslash at offset 9 is not taken.
    EXPECT_EQ(IO::FindLastSlash(nested), nested + 5);
    EXPECT_EQ(IO::FindLastSlash("file"), nullptr);
    // FindExtension returns the last dot even when it lies in a folder name before the slash, as
    // offset 3 shows.
    EXPECT_EQ(IO::FindExtension(nested), nested + 3);
    EXPECT_EQ(IO::FindExtension("file"), nullptr);
    EXPECT_STREQ(IO::FindExtension("engine.log.html"), ".html");
}

TEST(IOGetAbsolutePath, FoldsAgainstTheWorkingDirectory)
{
    ScratchFolder folder;
    folder.MakeFolder("game/data");
    IO::SetCurrentDirectory((folder / "game").c_str());

    struct Case { const char* path; std::string absolute; };
    // Relative paths, "..", doubled and trailing slashes, and the empty path (the working
    // directory itself) each fold to one absolute form.
    const Case cases[] = {
        {"data/a.png", folder / "game/data/a.png"},
        {"../x", folder / "x"},
        {"/usr//share/", "/usr/share"},
        {"", folder / "game"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        char* absolute = IO::GetAbsolutePath(c.path);
        EXPECT_EQ(absolute, c.absolute);
        // GetAbsolutePath hands back a buffer that the caller releases with free.
        std::free(absolute);
    }
    EXPECT_EQ(IO::GetAbsolutePath(nullptr), nullptr);
}
