/*
 * Tests StringBuilder, a doubly linked list of nodes, each a [start, end) range into text the
 * caller keeps alive. Append adds a node at last without copying the text, as foo->start == source
 * shows, and lengthInTs is the sum of the range lengths. c_str joins the ranges into cachedString,
 * and CreateString returns a separate copy that the caller frees with std::free. Copies get their
 * own nodes over the same texts. Ranges joins the ranges while checking the links and the length.
 */
#include <BraxCore/StringBuilder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace BraxCore;

namespace
{
    // Checks the links both ways and that lengthInTs is the sum of the ranges.
    std::string Ranges(const StringBuilder& builder)
    {
        std::string joined;
        std::uint32_t total = 0;
        const StringBuilderNode* previous = nullptr;
        for (const StringBuilderNode* node = builder.root; node != nullptr; node = node->next)
        {
            // Each node's prev must be the node visited before it, or null for root.
            EXPECT_EQ(previous, node->prev);
            joined.append(node->start, node->end);
            total += static_cast<std::uint32_t>(node->end - node->start);
            previous = node;
        }
        // After the loop, previous is the tail, which must equal last.
        EXPECT_EQ(previous, builder.last);
        EXPECT_EQ(total, builder.lengthInTs);
        return joined;
    }
}

TEST(StringBuilder, NewBuilderIsAllZero)
{
    StringBuilder builder;
    EXPECT_EQ(nullptr, builder.root);
    EXPECT_EQ(nullptr, builder.last);
    EXPECT_EQ(0u, builder.lengthInTs);
    EXPECT_EQ(nullptr, builder.cachedString);
}

TEST(StringBuilder, JoinsRangesInAppendOrder)
{
    const char* source = "foolish";
    StringBuilder builder;
    // With a count, the node covers exactly that many bytes of the caller's text, here "foo" out
    // of "foolish".
    StringBuilderNode* foo = builder.Append(source, 3);
    StringBuilderNode* bar = builder.Append("bar");
    ASSERT_NE(nullptr, foo);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(source, foo->start);
    EXPECT_EQ(source + 3, foo->end);
    // 3 bytes of "foo" plus 3 of "bar".
    EXPECT_EQ(6u, builder.lengthInTs);
    EXPECT_EQ("foobar", Ranges(builder));

    const char* first = builder.c_str();
    EXPECT_STREQ("foobar", first);
    EXPECT_EQ(first, builder.cachedString);

    // Rebuilt on every call: the second call makes a new allocation (the
    // first is released, which AddressSanitizer would report if it leaked).
    const char* second = builder.c_str();
    EXPECT_STREQ("foobar", second);
    EXPECT_EQ(second, builder.cachedString);

    char* owned = builder.CreateString();
    EXPECT_STREQ("foobar", owned);
    // CreateString leaves cachedString untouched and returns its own allocation.
    EXPECT_NE(builder.cachedString, owned);
    EXPECT_EQ(second, builder.cachedString);
    std::free(owned);
}

TEST(StringBuilder, EmptyBuilderAndNullTextGiveEmptyTexts)
{
    StringBuilder builder;
    // A null text adds no node, even with a count.
    EXPECT_EQ(nullptr, builder.Append(nullptr));
    EXPECT_EQ(nullptr, builder.Append(nullptr, 4));
    EXPECT_EQ(0u, builder.lengthInTs);
    EXPECT_EQ(nullptr, builder.root);

    // With no nodes, c_str and CreateString give an empty text rather than null.
    EXPECT_STREQ("", builder.c_str());
    char* owned = builder.CreateString();
    ASSERT_NE(nullptr, owned);
    EXPECT_STREQ("", owned);
    std::free(owned);

    // An empty range is a node of its own that adds nothing.
    EXPECT_NE(nullptr, builder.Append("abc", 0));
    EXPECT_STREQ("", builder.c_str());
}

TEST(StringBuilder, RemoveKeepsLinksAndLength)
{
    struct Case { int removed; const char* joined; };
    // removed is the index of the node taken out. Removing 1 ("bb") joins "a" and "ccc" into
    // "accc"; indices 0 and 2 check how root and last are updated.
    const Case cases[] = {{0, "bbccc"}, {1, "accc"}, {2, "abb"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.removed);
        StringBuilder builder;
        StringBuilderNode* nodes[3] = {builder.Append("a"), builder.Append("bb"), builder.Append("ccc")};
        builder.Remove(nodes[c.removed]);
        EXPECT_EQ(c.joined, Ranges(builder));
        EXPECT_STREQ(c.joined, builder.c_str());
    }

    StringBuilder single;
    single.Append("only");
    // Removing the only node must clear both root and last.
    single.Remove(single.root);
    EXPECT_EQ(nullptr, single.root);
    EXPECT_EQ(nullptr, single.last);
    EXPECT_EQ(0u, single.lengthInTs);

    // Removing null changes nothing.
    single.Remove(nullptr);
    EXPECT_EQ(0u, single.lengthInTs);
}

TEST(StringBuilder, RemovingTheLastNodeDropsAPathSegment)
{
    StringBuilder path;
    path.Append("data/");
    path.Append("gui/");
    StringBuilderNode* file = path.Append("main.xml");
    path.Remove(file);
    // last now points at the node that held "gui/". Its start points into the literal, so STREQ
    // reads the whole literal.
    EXPECT_STREQ("gui/", path.last->start);
    // 5 bytes of "data/" plus 4 of "gui/".
    EXPECT_EQ(9u, path.lengthInTs);
    EXPECT_STREQ("data/gui/", path.c_str());
}

TEST(StringBuilder, ClearEmptiesAndAllowsRefilling)
{
    StringBuilder builder;
    builder.Append("old");
    builder.Append("text");
    builder.c_str();
    // Clear also drops the text built by the c_str call above.
    builder.Clear();
    EXPECT_EQ(nullptr, builder.root);
    EXPECT_EQ(nullptr, builder.last);
    EXPECT_EQ(0u, builder.lengthInTs);
    EXPECT_EQ(nullptr, builder.cachedString);

    builder.Append("new");
    EXPECT_EQ(3u, builder.lengthInTs);
    EXPECT_STREQ("new", builder.c_str());
}

TEST(StringBuilder, CopiesReferToTheSameTexts)
{
    const char* word = "word";
    StringBuilder original;
    original.Append(word, 2);
    original.Append("s");
    original.c_str();

    StringBuilder copy(original);
    // The copy does not take over the original's cached text.
    EXPECT_EQ(nullptr, copy.cachedString);
    EXPECT_EQ("wos", Ranges(copy));
    EXPECT_EQ(word, copy.root->start);
    // The copy has new nodes, but they point at the same source text.
    EXPECT_NE(original.root, copy.root);

    StringBuilder assigned;
    assigned.Append("replaced");
    assigned = original;
    EXPECT_EQ("wos", Ranges(assigned));

    // Assigning a builder to itself must leave its nodes intact.
    assigned.Assign(assigned);
    EXPECT_EQ("wos", Ranges(assigned));

    // The copies own their nodes: changing one leaves the other alone.
    copy.Remove(copy.root);
    EXPECT_EQ("wos", Ranges(original));
    EXPECT_EQ("s", Ranges(copy));
}

TEST(StringBuilder, RebuildsFromARangeOfItsOwnCachedText)
{
    StringBuilder builder;
    builder.Append("doubled");
    const char* cached = builder.c_str();
    // The appended range points into cachedString, so the next c_str reads this range from the old
    // cached text while building the new one: "doubled" plus 6 bytes gives "doubleddouble".
    builder.Append(cached, 6);
    EXPECT_STREQ("doubleddouble", builder.c_str());
}
