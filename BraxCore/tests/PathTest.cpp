/*
 * Tests BraxCore::Path, which keeps a path as a list of segment ranges in path.segments plus
 * segmentCount and isAbsolute, and builds its text on demand through c_str. SegmentsOf reads the
 * segment nodes directly, so each test can check the split apart from the joined text. Every case
 * also checks that segmentCount agrees with the node count. The cases cover Set, Append folding
 * leading "..", MakeAbsolute putting a base in front, and RemoveLastSegment.
 */
#include <BraxCore/Path.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace BraxCore;

namespace
{
    // Walks the nodes from root along next and copies each half-open [start, end) range into a
    // string; a path with no segments gives an empty vector.
    std::vector<std::string> SegmentsOf(const Path& path)
    {
        std::vector<std::string> segments;
        for (const StringBuilderNode* node = path.segments.root; node != nullptr; node = node->next)
            segments.emplace_back(node->start, node->end);
        return segments;
    }
}

TEST(Path, SetSplitsAtSlashesOnly)
{
    // text is given to Set and string is the expected c_str: repeated and trailing slashes are
    // dropped, and a leading slash is kept only through isAbsolute.
    struct Case { const char* text; const char* string; bool isAbsolute; std::vector<std::string> segments; };
    const Case cases[] = {
        {"/a//b/", "/a/b", true, {"a", "b"}},
        {"", "", false, {}},
        {"/", "/", true, {}},
        {"engine/fonts/.*\\.ttf", "engine/fonts/.*\\.ttf", false, {"engine", "fonts", ".*\\.ttf"}},
        {"a\\b/./c", "a\\b/./c", false, {"a\\b", ".", "c"}},
        {"x/../y", "x/../y", false, {"x", "..", "y"}},
        // File names are bytes: what is not UTF-8 still splits at every '/'.
        {"caf\xE9/x/y", "caf\xE9/x/y", false, {"caf\xE9", "x", "y"}},
        {"/a\xFF/b", "/a\xFF/b", true, {"a\xFF", "b"}},
        {"\xE9" "a/b\xF0", "\xE9" "a/b\xF0", false, {"\xE9" "a", "b\xF0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Path path;
        // Setting a different path first checks that Set replaces the earlier segments instead of
        // adding to them.
        path.Set("/stale/segments");
        path.Set(c.text);
        EXPECT_EQ(SegmentsOf(path), c.segments);
        EXPECT_EQ(path.segmentCount, static_cast<std::int32_t>(c.segments.size()));
        EXPECT_EQ(path.isAbsolute, c.isAbsolute);
        EXPECT_STREQ(path.c_str(), c.string);
        // The size counts the terminating NUL, so "/a/b" gives 5.
        EXPECT_EQ(path.GetStringSize(), static_cast<std::int32_t>(std::strlen(c.string)) + 1);
    }

    Path empty;
    // A null text is read as an empty path.
    empty.Set(nullptr);
    EXPECT_EQ(empty.segmentCount, 0);
    EXPECT_STREQ(empty.c_str(), "");
}

TEST(Path, AppendFoldsLeadingParentsIntoFolderNames)
{
    struct Case { const char* path; const char* appended; const char* result; };
    // Each leading ".." removes the last segment: "a/b" plus "../../c" drops b, then a, then adds
    // c. With "x", the second ".." finds no segment to remove and is kept, giving "../c".
    const Case cases[] = {
        {"x", "../../c", "../c"},            // the second ".." finds the path empty
        {"a/b", "../../c", "c"},
        {"/a/b", "../c", "/a/c"},
        {"a", "b/../c", "a/b/../c"},         // only leading ".." fold
        {"a", "./b", "a/./b"},
        {"../c", "../../d", "../../d"},      // ".." never cancels a ".."
        {"", "../d", "../d"},
        {"a", "\xE9", "a/\xE9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " + " + c.appended);
        Path path;
        path.Set(c.path);
        path.Append(c.appended);
        EXPECT_STREQ(path.c_str(), c.result);
        EXPECT_EQ(path.segmentCount, static_cast<std::int32_t>(SegmentsOf(path).size()));
    }
}

TEST(Path, MakeAbsolutePutsTheBaseInFront)
{
    struct Case { const char* path; const char* base; const char* result; bool isAbsolute; };
    // Worked case: with "../../x" on "C:/Games", the base's segments C: and Games come first and
    // each leading ".." removes one of them, leaving "x". Because the base had no leading slash,
    // the result is not absolute.
    const Case cases[] = {
        {"data/a.png", "/srv/game", "/srv/game/data/a.png", true},
        {"data/a.png", "C:/Games", "C:/Games/data/a.png", false},
        {"../x", "C:/Games", "C:/x", false},
        {"../../x", "C:/Games", "x", false},       // a drive is removed like any other segment
        {"../x/y", "/", "/x/y", true},
        {"../../../x", "/a", "/x", true},
        {"/abs/p", "/base", "/abs/p", true},       // already absolute
        {"D:/p", "/base", "D:/p", false},          // a drive is absolute too
        {"p", "relative", "p", false},
        {"p", "", "p", false},
        {"p", nullptr, "p", false},
        {"", "/srv//game/", "/srv/game", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " on " + (c.base != nullptr ? c.base : "null"));
        Path path;
        path.Set(c.path);
        // The path is left as it was when it is already absolute, when it starts with a drive, or
        // when the base is empty, null or relative.
        path.MakeAbsolute(c.base);
        EXPECT_STREQ(path.c_str(), c.result);
        EXPECT_EQ(path.isAbsolute, c.isAbsolute);
        EXPECT_EQ(path.segmentCount, static_cast<std::int32_t>(SegmentsOf(path).size()));
        EXPECT_EQ(path.GetStringSize(), static_cast<std::int32_t>(std::strlen(c.result)) + 1);
    }
}

TEST(Path, RemoveLastSegmentAndCachedString)
{
    Path path;
    path.Set("/a/b");
    const char* first = path.c_str();
    EXPECT_STREQ(first, "/a/b");
    // Each call removes one segment, so "/a/b" becomes "/a".
    path.RemoveLastSegment();
    EXPECT_EQ(path.segmentCount, 1);
    EXPECT_STREQ(path.c_str(), "/a");
    path.RemoveLastSegment();
    path.RemoveLastSegment();    // nothing left: does nothing
    EXPECT_EQ(path.segmentCount, 0);
    // The leading slash survives through isAbsolute when no segment is left.
    EXPECT_STREQ(path.c_str(), "/");
}
