/*
 * Tests IO::FileIterator, which walks one folder whose last path segment is a regular expression
 * matched against whole entry names, and gives matches sorted by name. Each test builds files in a
 * ScratchFolder. ListEntries runs an iterator until path is null and records each entry's path,
 * size and folder flag. The cases cover absolute and relative patterns, bad expressions reported
 * through PostError, missing folders, symbolic links and names that are not UTF-8.
 */
#include "ErrorCollector.h"
#include "ScratchFolder.h"

#include <BraxCore/FileIterator.h>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace BraxCore;

namespace
{
    struct Entry
    {
        std::string path;
        std::int64_t size;
        bool isDirectory;
        bool operator==(const Entry& other) const
        {
            return path == other.path && size == other.size && isDirectory == other.isDirectory;
        }
    };

    std::ostream& operator<<(std::ostream& stream, const Entry& entry)
    {
        return stream << entry.path << " (" << entry.size << (entry.isDirectory ? ", folder)" : ")");
    }

    // Folder sizes depend on the file system; they are left out.
    std::vector<Entry> ListEntries(const std::string& pattern)
    {
        std::vector<Entry> entries;
        for (IO::FileIterator entry(pattern.c_str()); entry.path != nullptr; entry.Next())
        {
            // At each step the current entry sits at the root of the iterator's entries list, and
            // path is that entry's own text.
            EXPECT_EQ(entry.path, entry.entries->root->value->path);
            // Folders are recorded with size 0.
            entries.push_back({entry.path, entry.isDirectory ? 0 : entry.size, entry.isDirectory});
        }
        return entries;
    }

    // Made in an order that a folder's own order is unlikely to sort.
    void FillFolder(const ScratchFolder& folder)
    {
        // The creation order c, sub, b, a means a listing that kept creation order would fail the
        // sorted expectation.
        folder.Write("c.txt", "cc");
        folder.MakeFolder("sub");
        folder.Write("b.png", "bbbb");
        folder.Write("a.png", "a");
        folder.Write("sub/inner.png", "inner");
    }
}

TEST(FileIterator, ListsMatchingEntriesSortedByName)
{
    ScratchFolder folder;
    FillFolder(folder);
    const std::string& root = folder.path;

    std::vector<Entry> all = {{root + "/a.png", 1, false}, {root + "/b.png", 4, false},
                              {root + "/c.txt", 2, false}, {root + "/sub", 0, true}};
    // ".*" lists the folder "sub" itself but not its contents.
    EXPECT_EQ(ListEntries(root + "/.*"), all);

    std::vector<Entry> pictures = {{root + "/a.png", 1, false}, {root + "/b.png", 4, false}};
    EXPECT_EQ(ListEntries(root + "/.*\\.png"), pictures);
    EXPECT_EQ(ListEntries(root + "/(a|b)\\.png"), pictures);    // a group in the expression
    // "(b)" does not match "b.png", so a match must cover the whole name.
    EXPECT_EQ(ListEntries(root + "/(b)"), std::vector<Entry>()); // whole names only
}

TEST(FileIterator, RelativePatternsListAgainstTheWorkingDirectory)
{
    ScratchFolder folder;
    FillFolder(folder);
    IO::SetCurrentDirectory(folder.path.c_str());

    std::vector<Entry> here = {{"a.png", 1, false}, {"b.png", 4, false}};
    EXPECT_EQ(ListEntries(".*\\.png"), here);
    std::vector<Entry> inner = {{"sub/inner.png", 5, false}};
    EXPECT_EQ(ListEntries("sub/.*"), inner);
    // An empty pattern lists all four entries of the working directory, whereas "sub/" below lists
    // none.
    EXPECT_EQ(ListEntries("").size(), 4u);

    IO::FileIterator first("sub/.*");
    ASSERT_NE(first.path, nullptr);
    // A relative pattern's entry still carries its absolute path inside the folder.
    EXPECT_EQ(std::string(first.entries->root->value->absolutePath), folder / "sub/inner.png");

    // The last segment is the expression's place: 'sub/' has an empty expression.
    EXPECT_TRUE(ListEntries("sub/").empty());
}

TEST(FileIterator, BadPatternsAndMissingFoldersGiveEmptyListings)
{
    ScratchFolder folder;
    FillFolder(folder);
    ErrorCollector errors;

    // "*.png" fails to compile, so one message goes to the error handlers and the listing is
    // empty.
    EXPECT_TRUE(ListEntries(folder / "*.png").empty());
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].rfind("Regex::Regex() - Compilation failed at offset 0: ", 0), 0u);

    EXPECT_TRUE(ListEntries(folder / "missing/.*").empty());
    EXPECT_TRUE(ListEntries(folder / "a.png/.*").empty());    // a file is no folder

    // Only a.png matches, so one Next passes the end, leaving a null path and size 0; further Next
    // calls keep it there.
    IO::FileIterator exhausted((folder / "a\\.png").c_str());
    exhausted.Next();
    EXPECT_EQ(exhausted.path, nullptr);
    EXPECT_EQ(exhausted.size, 0);
    exhausted.Next();    // past the end: still nothing
    EXPECT_EQ(exhausted.path, nullptr);
}

TEST(FileIterator, SymbolicLinksToFoldersAreNotFollowed)
{
    ScratchFolder folder;
    FillFolder(folder);
    // These links make a loop to the parent, a link to the root folder, a link to a file and a
    // link to nowhere.
    ASSERT_EQ(symlink("..", (folder / "sub/loop").c_str()), 0);
    ASSERT_EQ(symlink(folder.path.c_str(), (folder / "sub/root").c_str()), 0);
    ASSERT_EQ(symlink("../b.png", (folder / "sub/linked.png").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder / "sub/dangling").c_str()), 0);

    // A walk that recurses into every folder must end.
    std::vector<std::string> walked;
    std::function<void(const std::string&)> walk = [&](const std::string& pattern) {
        // The cap makes a cycle fail the test instead of recursing forever.
        ASSERT_LT(walked.size(), 100u) << "the walk does not end";
        for (IO::FileIterator entry(pattern.c_str()); entry.path != nullptr; entry.Next())
        {
            walked.push_back(entry.path);
            if (entry.isDirectory)
                walk(std::string(entry.path) + "/.*");
        }
    };
    walk(folder / ".*");

    const std::string& root = folder.path;
    // The links to folders and the dangling link do not appear at all, while the link to a file is
    // listed as a file.
    std::vector<std::string> expected = {root + "/a.png", root + "/b.png", root + "/c.txt", root + "/sub",
                                         root + "/sub/inner.png", root + "/sub/linked.png"};
    EXPECT_EQ(walked, expected);

    std::vector<Entry> linkedFile = {{root + "/sub/linked.png", 4, false}};
    // The linked file reports its target b.png's size of 4.
    EXPECT_EQ(ListEntries(folder / "sub/linked.*"), linkedFile);
}

TEST(FileIterator, NamesThatAreNotUTF8KeepTheirFolder)
{
    ScratchFolder folder;
    folder.MakeFolder("sub");
    // These names hold bytes above 0x7F that do not form UTF-8. They sort after "z.png" and still
    // carry the "sub" folder in their paths.
    folder.Write("sub/\xE9t\xE9", "ab");
    folder.Write("sub/\xFF", "abc");
    folder.Write("sub/z.png", "z");
    const std::string sub = folder / "sub";
    std::vector<Entry> expected = {{sub + "/z.png", 1, false}, {sub + "/\xE9t\xE9", 2, false}, {sub + "/\xFF", 3, false}};
    EXPECT_EQ(ListEntries(sub + "/.*"), expected);
}
