/*
 * Table-driven checks of the predefined VertexFormat constants and of the constructor that takes
 * an int list. The tests expect a format to keep (attribute, size) pairs flattened in attributes,
 * with count entries used and -1 in every other slot up to 33. GetAttributeOffsetAndSize gives an
 * attribute's offset as the total size of the pairs listed before it. The list constructor stops
 * at a -1 or after sixteen pairs.
 */
#include <BraxEngine/VertexFormat.h>

#include <gtest/gtest.h>

using BraxEngine::VertexFormat;

namespace
{
    // For an absent attribute the expected offset and size are 0, so the lookup must write zeros
    // even when it returns false.
    struct AttributeCase
    {
        int attribute;
        bool present;
        int offset;
        int size;
    };

    struct FormatCase
    {
        const char* name;
        const VertexFormat* format;
        int size;
        int pairCount;
        AttributeCase attributes[6];   // attributes 0 to 5 in order
    };

    // Offsets add up the sizes listed before an attribute. For example, in P2T2C4 attribute 5
    // comes after 2 + 2 floats, so it sits at offset 4, and the whole vertex is 8 floats.
    const FormatCase formatCases[] = {
        {"P2", &VertexFormat::P2, 2, 1,
         {{0, true, 0, 2}, {1, false, 0, 0}, {2, false, 0, 0}, {3, false, 0, 0}, {4, false, 0, 0}, {5, false, 0, 0}}},
        {"P3", &VertexFormat::P3, 3, 1,
         {{0, true, 0, 3}, {1, false, 0, 0}, {2, false, 0, 0}, {3, false, 0, 0}, {4, false, 0, 0}, {5, false, 0, 0}}},
        {"P2T2", &VertexFormat::P2T2, 4, 2,
         {{0, true, 0, 2}, {1, true, 2, 2}, {2, false, 0, 0}, {3, false, 0, 0}, {4, false, 0, 0}, {5, false, 0, 0}}},
        {"P3T2", &VertexFormat::P3T2, 5, 2,
         {{0, true, 0, 3}, {1, true, 3, 2}, {2, false, 0, 0}, {3, false, 0, 0}, {4, false, 0, 0}, {5, false, 0, 0}}},
        {"P3T2N3", &VertexFormat::P3T2N3, 8, 3,
         {{0, true, 0, 3}, {1, true, 3, 2}, {2, true, 5, 3}, {3, false, 0, 0}, {4, false, 0, 0}, {5, false, 0, 0}}},
        {"P3T2N3T3B3", &VertexFormat::P3T2N3T3B3, 14, 5,
         {{0, true, 0, 3}, {1, true, 3, 2}, {2, true, 5, 3}, {3, true, 8, 3}, {4, true, 11, 3}, {5, false, 0, 0}}},
        {"P2C4", &VertexFormat::P2C4, 6, 2,
         {{0, true, 0, 2}, {1, false, 0, 0}, {2, false, 0, 0}, {3, false, 0, 0}, {4, false, 0, 0}, {5, true, 2, 4}}},
        {"P2T2C4", &VertexFormat::P2T2C4, 8, 3,
         {{0, true, 0, 2}, {1, true, 2, 2}, {2, false, 0, 0}, {3, false, 0, 0}, {4, false, 0, 0}, {5, true, 4, 4}}},
    };
}

TEST(VertexFormat, PredefinedFormatsHaveTheirSizesAndOffsets)
{
    for (const FormatCase& c : formatCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.format->GetSize(), c.size);
        // count holds two entries per pair.
        EXPECT_EQ(c.format->count, 2 * c.pairCount);
        // Every entry from count up to index 32 must be -1, so attributes has 33 entries.
        for (int entry = c.format->count; entry < 33; ++entry)
            EXPECT_EQ(c.format->attributes[entry], -1) << "entry " << entry;
        for (const AttributeCase& attribute : c.attributes)
        {
            SCOPED_TRACE(attribute.attribute);
            // The -7 start shows whether the call wrote offset and size.
            int offset = -7;
            int size = -7;
            EXPECT_EQ(c.format->GetAttributeOffsetAndSize(attribute.attribute, offset, size), attribute.present);
            EXPECT_EQ(offset, attribute.offset);
            EXPECT_EQ(size, attribute.size);
        }
    }
}

TEST(VertexFormat, ListsAreReadUpToTheEndMarkerAndSixteenPairs)
{
    // A null list gives an empty format of size 0.
    const VertexFormat empty(nullptr);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.GetSize(), 0);
    for (int entry : empty.attributes)
        EXPECT_EQ(entry, -1);

    // Only (2, 3) and (0, 4) are read before the -1, so the trailing 9, 9 is ignored. Attribute 0
    // sits at offset 3 because attribute 2's three floats are listed first: order in the list
    // decides, not attribute number.
    const int reordered[] = {2, 3, 0, 4, -1, 9, 9};
    const VertexFormat format(reordered);
    EXPECT_EQ(format.count, 4);
    EXPECT_EQ(format.GetSize(), 7);
    int offset, size;
    ASSERT_TRUE(format.GetAttributeOffsetAndSize(0, offset, size));
    EXPECT_EQ(offset, 3);
    EXPECT_EQ(size, 4);

    // Seventeen pairs: the last one does not fit.
    int many[2 * 17 + 1];
    for (int pair = 0; pair < 17; ++pair)
    {
        many[2 * pair] = pair;
        many[2 * pair + 1] = 1;
    }
    // The end marker comes only after all 17 pairs.
    many[34] = -1;
    const VertexFormat full(many);
    // Only sixteen pairs are kept: 32 entries of size 1, slot 32 still -1, and attribute 16 not
    // found.
    EXPECT_EQ(full.count, 32);
    EXPECT_EQ(full.GetSize(), 16);
    EXPECT_EQ(full.attributes[32], -1);
    EXPECT_FALSE(full.GetAttributeOffsetAndSize(16, offset, size));

    // A copy keeps every entry, including the sixteenth pair at slots 30 and 31.
    const VertexFormat copy(full);
    EXPECT_EQ(copy.count, 32);
    EXPECT_EQ(copy.attributes[31], 1);
}
