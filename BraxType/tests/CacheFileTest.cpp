/*
 * Tests how a Cache reads, checks and rewrites its file. Construction with a path reads the file,
 * and the tests check the rewritten bytes once the Cache's scope has closed. Each test builds
 * bytes with CacheFileBytes and has the fixture write them next to two font files that exist. It
 * then compares the entries read, the bytes written back, or the messages ErrorCatcher collected.
 */
#include <BraxType/Cache.h>

#include "CacheFileBytes.h"
#include "ErrorCatcher.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace BraxType;

namespace
{
    // A plain copy of one CacheEntry, so that whole entry lists compare with == and the style
    // words keep their list order.
    struct CachedFont
    {
        std::string path;
        std::int32_t reserved;
        std::string family;
        std::vector<std::string> styles;

        bool operator==(const CachedFont& other) const
        {
            return path == other.path && reserved == other.reserved && family == other.family && styles == other.styles;
        }
    };

    // Copies the entries in the order of entries.buffer, which the round-trip test expects to be
    // sorted by path, and checks that each key equals its entry's path.
    std::vector<CachedFont> Entries(const Cache& cache)
    {
        std::vector<CachedFont> entries;
        for (std::uint32_t index = 0; index < cache.entries.count; ++index)
        {
            const CacheEntry* entry = cache.entries.buffer[index]->value;
            EXPECT_STREQ(cache.entries.buffer[index]->key, entry->path);
            CachedFont font{entry->path, entry->reserved, entry->family, {}};
            // Each word node spans start up to end, with end one past the last character, so the
            // iterator-range constructor copies the word exactly.
            for (const BraxCore::StringBuilderNode* word = entry->styles.root; word != nullptr; word = word->next)
                font.styles.emplace_back(word->start, word->end);
            entries.push_back(font);
        }
        return entries;
    }

    // A cache file whose entries name files that exist, so that reading keeps them.
    class CacheFileTest : public testing::Test
    {
    protected:
        TemporaryFolder folder;
        // Members are initialised in declaration order, so the folder exists before these files
        // are written into it.
        std::string fontA = folder.Write("a.ttf", "not really a font");
        std::string fontB = folder.Write("b.ttf", "not really a font");
        // This is only a path, and no cache file exists until a test calls WriteCache.
        std::string cacheFile = folder.File("fonts.cache");
        // A fixture member outlives each test's local Cache, so errors posted while that Cache is
        // destroyed are still caught.
        ErrorCatcher errors;

        void WriteCache(const CacheFileBytes& file) { folder.Write("fonts.cache", file.bytes); }
    };
}

TEST_F(CacheFileTest, AnEmptyCacheWritesExactlyEightBytes)
{
    {
        // The file does not exist yet, and reading it posts no error, as the empty messages at the
        // end show.
        Cache cache(cacheFile.c_str());
        EXPECT_STREQ(cache.absolutePath, cacheFile.c_str());
        EXPECT_EQ(cache.entries.count, 0u);
    }
    // Just the magic and a count of zero, each written lowest byte first.
    EXPECT_EQ(folder.Read("fonts.cache"), (std::vector<unsigned char>{0x8D, 0xB5, 0x6A, 0xF4, 0, 0, 0, 0}));
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CacheFileTest, EntriesSurviveARoundTripInPathOrder)
{
    // Stored words are normalised again on reading: Demi becomes Bold and
    // the duplicate vanishes, while a word with white space stays one word.
    WriteCache(CacheFileBytes().Header(2)
                   .Entry(fontB, "Family B", {"Demi", "bold", "Book", "Semi Condensed"}, 7)
                   .Entry(fontA, "Family A", {}));
    // A is first though it was written second, because the cache orders its entries by path, and
    // B's reserved 7 is kept.
    const std::vector<CachedFont> expected = {
        {fontA, 0, "Family A", {}},
        {fontB, 7, "Family B", {"Bold", "Semi Condensed"}},
    };
    {
        Cache cache(cacheFile.c_str());
        EXPECT_EQ(Entries(cache), expected);
    }
    // Reading the file that the first cache rewrote gives the same entries, so the rewrite loses
    // nothing.
    Cache again(cacheFile.c_str());
    EXPECT_EQ(Entries(again), expected);
    EXPECT_EQ(folder.Read("fonts.cache"),
              CacheFileBytes().Header(2)
                  .Entry(fontA, "Family A", {})
                  .Entry(fontB, "Family B", {"Bold", "Semi Condensed"}, 7).bytes);
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CacheFileTest, EntriesOfFilesThatAreGoneAreDropped)
{
    // gone.ttf was never written, so only fontA's entry survives the read.
    WriteCache(CacheFileBytes().Header(2).Entry(folder.File("gone.ttf"), "Gone", {}).Entry(fontA, "A", {}));
    Cache cache(cacheFile.c_str());
    ASSERT_EQ(cache.entries.count, 1u);
    EXPECT_EQ(Entries(cache)[0].path, fontA);
}

TEST_F(CacheFileTest, ARepeatedPathKeepsTheLaterEntry)
{
    // The earlier entry is freed; the leak checker would see it otherwise.
    WriteCache(CacheFileBytes().Header(2).Entry(fontA, "First", {"Bold"}).Entry(fontA, "Second", {}));
    Cache cache(cacheFile.c_str());
    // Only the Second entry, with no words, is kept under the path.
    EXPECT_EQ(Entries(cache), (std::vector<CachedFont>{{fontA, 0, "Second", {}}}));
}

TEST_F(CacheFileTest, AWrongMagicIsRejectedAndTheFileOverwritten)
{
    // The magic in the other byte order.
    WriteCache(CacheFileBytes().UInt32(0x8DB56AF4u).UInt32(1).Entry(fontA, "A", {}));
    {
        Cache cache(cacheFile.c_str());
        EXPECT_EQ(cache.entries.count, 0u);
        // One error is posted for the magic, and nothing after it is read.
        EXPECT_EQ(errors.messages.size(), 1u);
    }
    // The rejected file is replaced by the eight bytes of an empty cache.
    EXPECT_EQ(folder.Read("fonts.cache").size(), 8u);
}

TEST_F(CacheFileTest, ReadFileRejectsANullFileAndAShortMagic)
{
    // A cache with no path: ReadFile fails on a null file, and WriteFile is expected to fail too.
    Cache cache(nullptr);
    EXPECT_FALSE(cache.ReadFile(nullptr));
    WriteCache(CacheFileBytes().UInt32(0xF46AB58Du));
    std::FILE* file = std::fopen(cacheFile.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Skipping one byte leaves only three bytes of the magic, too few to read it.
    std::fgetc(file);
    EXPECT_FALSE(cache.ReadFile(file));
    std::fclose(file);
    EXPECT_FALSE(cache.WriteFile());
}

TEST_F(CacheFileTest, ADamagedFileKeepsTheEntriesBeforeTheDamage)
{
    // One whole entry follows a header that promises two.
    const std::vector<unsigned char> complete = CacheFileBytes().Header(2).Entry(fontA, "A", {"Bold"}).bytes;
    const std::vector<unsigned char> second = CacheFileBytes().Entry(fontB, "B", {"Italic", "Bold"}).bytes;

    struct Case { const char* name; std::vector<unsigned char> bytes; std::uint32_t kept; };
    std::vector<Case> cases;
    // Every cut through the second entry.
    for (std::size_t cut = 0; cut < second.size(); ++cut)
    {
        std::vector<unsigned char> bytes = complete;
        // With cut 0 the file ends right after the first entry, and the largest cut leaves the
        // second entry one byte short.
        bytes.insert(bytes.end(), second.begin(), second.begin() + static_cast<std::ptrdiff_t>(cut));
        cases.push_back({"cut", bytes, 1});
    }
    // The count promises far more entries than follow, yet both whole entries are kept.
    cases.push_back({"count of 0xFFFFFFFF",
                     CacheFileBytes().Header(0xFFFFFFFFu).Entry(fontA, "A", {}).Entry(fontB, "B", {}).bytes, 2});
    cases.push_back({"path length of 0xFFFFFFFF",
                     CacheFileBytes().Header(2).Entry(fontA, "A", {}).UInt32(0xFFFFFFFFu).bytes, 1});
    // A path of fontB and a reserved 0 come first, then a family length with no family bytes
    // behind it.
    cases.push_back({"family length of 0xFFFFFFF0",
                     CacheFileBytes().Header(2).Entry(fontA, "A", {}).Text(fontB).UInt32(0).UInt32(0xFFFFFFF0u).bytes, 1});
    // The style count promises more words than the single Bold that follows.
    cases.push_back({"style count of 0xFFFFFFFF",
                     CacheFileBytes().Header(2).Entry(fontA, "A", {}).Text(fontB).UInt32(0).Text("B").UInt32(0xFFFFFFFFu).Text("Bold").bytes, 1});
    // A word one byte over Cache::MaxStyleWordLength makes the whole second entry fail.
    cases.push_back({"word longer than allowed",
                     CacheFileBytes().Header(2).Entry(fontA, "A", {}).Entry(fontB, "B", {std::string(Cache::MaxStyleWordLength + 1, 'x')}).bytes, 1});
    // The magic alone, with no count: nothing is kept, yet ReadFile still returns true.
    cases.push_back({"no count", CacheFileBytes().UInt32(0xF46AB58Du).bytes, 0});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
        folder.Write("damaged.cache", c.bytes);
        std::FILE* file = std::fopen(folder.File("damaged.cache").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        Cache cache(nullptr);
        // Every damaged file here counts as read, and kept is the number of entries read before
        // the damage.
        EXPECT_TRUE(cache.ReadFile(file));
        std::fclose(file);
        EXPECT_EQ(cache.entries.count, c.kept);
    }
}

TEST_F(CacheFileTest, AnUnwritableCacheFileIsReported)
{
    {
        // The folder does not exist, so the write when this scope closes fails and posts one
        // message.
        Cache cache(folder.File("missing-folder/fonts.cache").c_str());
        EXPECT_EQ(cache.entries.count, 0u);
    }
    ASSERT_EQ(errors.messages.size(), 1u);
    // The number as ever, then the file and the system's reason in words.
    EXPECT_EQ("BraxType::Cache::WriteFile() - Error Opening File: " + std::to_string(ENOENT) + ". The font cache " +
                  folder.File("missing-folder/fonts.cache") + " could not be written in its folder: " +
                  std::strerror(ENOENT) + ".",
              errors.messages[0]);
}

TEST_F(CacheFileTest, AReaderOfTheOldFileKeepsItWholeWhileTheCacheIsWritten)
{
    // The entry of the missing font is dropped, so the new file differs.
    const std::vector<unsigned char> old =
        CacheFileBytes().Header(2).Entry(fontA, "A", {}).Entry(folder.File("gone.ttf"), "Gone", {}).bytes;
    folder.Write("fonts.cache", old);
    // The reader opens the old file before the cache rewrites it, and reads it only afterwards.
    std::FILE* reader = std::fopen(cacheFile.c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    {
        Cache writer(cacheFile.c_str());
        EXPECT_EQ(writer.entries.count, 1u);
    }
    // One byte more than the old file is asked for, so a longer file would show as a longer read.
    std::vector<unsigned char> seen(old.size() + 1);
    EXPECT_EQ(std::fread(seen.data(), 1, seen.size(), reader), old.size());
    seen.resize(old.size());
    EXPECT_EQ(seen, old);
    std::fclose(reader);

    // The new file took the old one's place and nothing else was left behind.
    EXPECT_EQ(folder.Read("fonts.cache"), CacheFileBytes().Header(1).Entry(fontA, "A", {}).bytes);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.ttf", "b.ttf", "fonts.cache"}));
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CacheFileTest, ACacheThatCannotReplaceItsFileKeepsNoTemporaryFile)
{
    // A folder in the cache's place: reading it finds no magic, and no file
    // can be renamed over it.
    std::filesystem::create_directory(cacheFile);
    {
        Cache cache(cacheFile.c_str());
    }
    // Reading a folder finds no magic, and the failed replacement posts a second message.
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"BraxType::Cache::ReadFile() - Not a font cache file.",
                                                         "BraxType::Cache::WriteFile() - Error Writing File."}));
    // The three entries are a.ttf, b.ttf and the fonts.cache folder, so no temporary file was
    // left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), std::filesystem::directory_iterator()), 3);
}
