/*
 * Tests how Cache::FindBestMatch scores entries against a FontInfo request and what a match copies
 * into that request. It also tests how LoadDirectory and AddFile fill a cache from files on disk.
 * The fixture adds entries by hand to a cache with no file, each keyed by its own path string. The
 * scan tests read the real font files under DejaVuFolder and fail where they are absent.
 */
#include <BraxType/Cache.h>
#include <BraxType/FontInfo.h>

#include "TemporaryFolder.h"

#include <BraxCore/IO.h>
#include <BraxCore/Strings.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace BraxType;

namespace
{
    const char* const DejaVuFolder = "/usr/share/fonts/truetype/dejavu";

    // Copies a style list's words in list order, each from its start to one past its end.
    std::vector<std::string> Words(const StyleList& styles)
    {
        std::vector<std::string> words;
        for (const BraxCore::StringBuilderNode* node = styles.root; node != nullptr; node = node->next)
            words.emplace_back(node->start, node->end);
        return words;
    }

    // A cache without a file, filled by hand.
    class CacheMatchTest : public testing::Test
    {
    protected:
        // With no path there is no file to read, so the cache starts empty.
        Cache cache{nullptr};

        // AddStyles splits the text on white space, and the entry is keyed by its own path string.
        void Add(const char* path, const char* family, const char* styles)
        {
            CacheEntry* entry = new CacheEntry();
            entry->path = BraxCore::Strings::Create(path);
            entry->family = BraxCore::Strings::Create(family);
            AddStyles(entry->styles, styles);
            cache.entries.Add(entry->path, entry);
        }

        // Returns the matched path, or (none) when FindBestMatch reports that nothing matched.
        std::string Match(const char* family, const char* styles)
        {
            FontInfo request;
            request.family = family;
            AddStyles(request.styles, styles);
            if (!cache.FindBestMatch(request))
                return "(none)";
            return request.path;
        }
    };
}

TEST_F(CacheMatchTest, AnEmptyCacheMatchesNothing)
{
    FontInfo request;
    request.family = "DejaVu Sans";
    // With no entries the match fails and leaves the request's path null and its family untouched.
    EXPECT_FALSE(cache.FindBestMatch(request));
    EXPECT_EQ(request.path, nullptr);
    EXPECT_STREQ(request.family, "DejaVu Sans");
}

TEST_F(CacheMatchTest, AnExactStyleBeatsTheFamilyAloneWhereverItStands)
{
    Add("/f/1-sans.ttf", "DejaVu Sans", "");
    Add("/f/2-sans-bold.ttf", "DejaVu Sans", "Bold");
    Add("/f/3-sans.ttf", "DejaVu Sans", "");
    EXPECT_EQ(Match("DejaVu Sans", "Bold"), "/f/2-sans-bold.ttf");
    // Family and words compare without regard to case.
    EXPECT_EQ(Match("dejavu sans", "bold"), "/f/2-sans-bold.ttf");
    EXPECT_EQ(Match("DejaVu Sans", ""), "/f/1-sans.ttf");

    // Two entries now match exactly, and 0-sans-bold sorts first by path, so it wins the tie.
    Add("/f/0-sans-bold.ttf", "DejaVu Sans", "Bold");
    EXPECT_EQ(Match("DejaVu Sans", "Bold"), "/f/0-sans-bold.ttf");
}

TEST_F(CacheMatchTest, TiesGoToTheFirstPath)
{
    Add("/f/b.ttf", "Sans", "Bold Italic");
    Add("/f/a.ttf", "Sans", "Bold Condensed");
    Add("/f/c.ttf", "Serif", "Bold");
    // Both Sans entries score 150 + 75 - 75: neither is exact.
    EXPECT_EQ(Match("Sans", "Bold"), "/f/a.ttf");
    // Nothing matches: every score is clamped to 0 and the first entry wins.
    EXPECT_EQ(Match("Mono", "Light Wide Narrow"), "/f/a.ttf");
    // The family alone (150 - 75) beats style words without it (clamped to 0).
    EXPECT_EQ(Match("Serif", ""), "/f/c.ttf");
}

// A match replaces the request's path and family with the entry's own pointers and its words with
// the entry's words, in the entry's order, even though Light matched nothing.
TEST_F(CacheMatchTest, TheRequestTakesTheEntrysPathFamilyAndWords)
{
    Add("/f/sans.ttf", "DejaVu Sans", "Italic Bold");
    FontInfo request;
    request.family = "dejavu sans";
    AddStyles(request.styles, "Bold Light");
    ASSERT_TRUE(cache.FindBestMatch(request));

    const CacheEntry* entry = cache.entries.buffer[0]->value;
    EXPECT_EQ(request.path, entry->path);
    EXPECT_EQ(request.family, entry->family);
    EXPECT_EQ(Words(request.styles), (std::vector<std::string>{"Italic", "Bold"}));
}

TEST_F(CacheMatchTest, AWordWithWhiteSpaceScoresAsOneWordAndCopiesAsTwo)
{
    Add("/f/a.ttf", "Sans", "");
    CacheEntry* entry = new CacheEntry();
    entry->path = BraxCore::Strings::Create("/f/b.ttf");
    entry->family = BraxCore::Strings::Create("Sans");
    // Append stores Bold Italic as a single word, unlike AddStyles.
    entry->styles.Append(BraxCore::Strings::Create("Bold Italic"));
    cache.entries.Add(entry->path, entry);

    FontInfo request;
    request.family = "Sans";
    AddStyles(request.styles, "Bold Italic");
    ASSERT_TRUE(cache.FindBestMatch(request));
    // a.ttf: 150 - 150 = 0; b.ttf: 150 - 150 - 75 < 0, clamped to 0: a tie.
    EXPECT_STREQ(request.path, "/f/a.ttf");

    FontInfo exact;
    exact.family = "Sans";
    // AddStyle keeps Bold Italic as one word, so it matches b.ttf's word exactly.
    AddStyle(exact.styles, "Bold Italic");
    ASSERT_TRUE(cache.FindBestMatch(exact));
    EXPECT_STREQ(exact.path, "/f/b.ttf");
    // Copying the entry's words into the request splits that word into two.
    EXPECT_EQ(Words(exact.styles), (std::vector<std::string>{"Bold", "Italic"}));
}

TEST(CacheScan, DejaVuFacesAreKnownByFamilyAndStyle)
{
    Cache cache(nullptr);
    // Null arguments fail, while a folder that does not exist succeeds and adds nothing.
    EXPECT_FALSE(cache.LoadDirectory(nullptr));
    EXPECT_FALSE(cache.AddFile(nullptr));
    EXPECT_TRUE(cache.LoadDirectory("/nonexistent/fonts"));
    EXPECT_EQ(cache.entries.count, 0u);

    ASSERT_TRUE(cache.LoadDirectory(DejaVuFolder));
    ASSERT_GT(cache.entries.count, 3u);
    const std::uint32_t count = cache.entries.count;

    // A face flagged bold and italic whose style name is "Bold Oblique".
    auto found = cache.entries.Find("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf");
    ASSERT_TRUE(found.exists);
    const CacheEntry* entry = cache.entries.buffer[found.index]->value;
    EXPECT_STREQ(entry->family, "DejaVu Sans");
    // The style name's Oblique does not appear; the words are Italic and then Bold.
    EXPECT_EQ(Words(entry->styles), (std::vector<std::string>{"Italic", "Bold"}));
    EXPECT_EQ(entry->reserved, 0);

    FontInfo request;
    request.family = "dejavu sans mono";
    AddStyles(request.styles, "Bold");
    ASSERT_TRUE(cache.FindBestMatch(request));
    // Within the mono family, the Bold file scores highest.
    EXPECT_STREQ(request.path, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf");

    // The same files again, through the same absolute paths.
    EXPECT_TRUE(cache.LoadDirectory("/usr/share/fonts/truetype/dejavu/"));
    // Nothing new is added, so every scanned path is found as an existing key.
    EXPECT_EQ(cache.entries.count, count);
}

TEST(CacheScan, FilesThatAreNotFontsAreSkippedAndSubfoldersScanned)
{
    TemporaryFolder folder;
    folder.Write("notes.txt", "not a font");
    ASSERT_EQ(mkdir(folder.File("sub").c_str(), 0700), 0);
    // A link in a subfolder points to a real font, beside a text file that is not one.
    ASSERT_EQ(symlink("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", folder.File("sub/serif.ttf").c_str()), 0);

    Cache cache(nullptr);
    ASSERT_TRUE(cache.LoadDirectory(folder.path.c_str()));
    ASSERT_EQ(cache.entries.count, 1u);
    // The entry keeps the link's path, not the path of its target.
    EXPECT_EQ(std::string(cache.entries.buffer[0]->value->path), folder.File("sub/serif.ttf"));
    EXPECT_STREQ(cache.entries.buffer[0]->value->family, "DejaVu Serif");

    // A relative path is made absolute against the working directory.
    char working[4096];
    ASSERT_NE(getcwd(working, sizeof working), nullptr);
    BraxCore::IO::SetCurrentDirectory(folder.path.c_str());
    // Both calls return true, yet nothing is added: the link's absolute path is already known, and
    // the text file is not a font.
    EXPECT_TRUE(cache.AddFile("sub/serif.ttf"));
    EXPECT_TRUE(cache.AddFile("notes.txt"));
    // Restores the working directory so that later tests are unaffected.
    BraxCore::IO::SetCurrentDirectory(working);
    EXPECT_EQ(cache.entries.count, 1u);
}
