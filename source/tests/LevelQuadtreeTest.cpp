/*
 * Checks the level quadtree: how a root splits, that each integer cell of its area, edges
 * included, is stored once and found, that queries and emptiness treat the right and bottom bounds
 * as exclusive, and that a second insert at one cell replaces the first. The tests own the cells,
 * and the tree only points to them.
 */
#include "LevelCell.h"
#include "LevelQuadtree.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

TEST(LevelQuadtree, TheRootSplitsIntoFourOverlappingQuarters)
{
    LevelQuadtree root(0, 0, 10, 10);
    // The split point is the midpoint 5, which neighbouring quarters share, so each child keeps
    // the parent's outer edges. Children come in the order top-left, top-right, bottom-left,
    // bottom-right.
    root.Subdivide();
    struct Case { int left, top, right, bottom; };
    const Case expected[4] = { { 0, 0, 5, 5 }, { 5, 0, 10, 5 }, { 0, 5, 5, 10 }, { 5, 5, 10, 10 } };
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        ASSERT_NE(root.children[index], nullptr);
        EXPECT_EQ(root.children[index]->left, expected[index].left);
        EXPECT_EQ(root.children[index]->top, expected[index].top);
        EXPECT_EQ(root.children[index]->right, expected[index].right);
        EXPECT_EQ(root.children[index]->bottom, expected[index].bottom);
    }
}

TEST(LevelQuadtree, EveryCellOfTheRootIsStoredOnceAndFound)
{
    struct Size { int width, height; };
    // The sizes cover an even span, an odd span, an unequal span and a one-cell span, plus a zero
    // width, which still holds one column of five cells.
    const Size sizes[] = { { 10, 10 }, { 8, 8 }, { 13, 9 }, { 1, 1 }, { 0, 4 } };
    for (const Size& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        LevelQuadtree root(0, 0, size.width, size.height);
        std::vector<std::unique_ptr<LevelCell>> cells;
        // Both loops run up to and including the bound, so a 10 x 10 root gets 11 x 11 = 121
        // cells.
        for (int y = 0; y <= size.height; ++y)
        {
            for (int x = 0; x <= size.width; ++x)
            {
                cells.emplace_back(new LevelCell(x, y));
                EXPECT_TRUE(root.Insert(cells.back().get(), x, y));
            }
        }
        for (const auto& cell : cells)
            EXPECT_EQ(root.Find(cell->x, cell->y), cell.get());

        BraxCore::Vector<LevelCell*> all;
        // The query ends one past the last row and column because its right and bottom bounds are
        // exclusive.
        root.Query(0, 0, size.width + 1, size.height + 1, all);
        std::set<LevelCell*> distinct(all.buffer, all.buffer + all.count);
        EXPECT_EQ(all.count, cells.size());
        EXPECT_EQ(distinct.size(), cells.size());

        // Insert must refuse, and Find must miss, a point one step past each edge of the area.
        const std::pair<int, int> outside[] = { { -1, 0 }, { 0, -1 }, { size.width + 1, 0 }, { 0, size.height + 1 } };
        LevelCell stray(0, 0);
        for (const auto& cell : outside)
        {
            EXPECT_FALSE(root.Insert(&stray, cell.first, cell.second));
            EXPECT_EQ(root.Find(cell.first, cell.second), nullptr);
        }
    }
}

TEST(LevelQuadtree, QueriesAndEmptinessUseHalfOpenRectangles)
{
    LevelQuadtree root(0, 0, 10, 10);
    LevelCell a(2, 3), b(5, 5), c(9, 0);
    root.Insert(&a, 2, 3);
    root.Insert(&b, 5, 5);
    root.Insert(&c, 9, 0);

    struct Case { int left, top, right, bottom; std::set<LevelCell*> found; };
    // Case { 2, 3, 2, 4 } has zero width and finds nothing even though a sits at (2, 3); { 0, 0,
    // 5, 5 } stops short of b at (5, 5).
    const Case cases[] = {
        { 0, 0, 11, 11, { &a, &b, &c } },
        { 2, 3, 3, 4, { &a } },
        { 2, 3, 2, 4, {} },
        { 0, 0, 5, 5, { &a } },
        { 0, 0, 6, 6, { &a, &b } },
        { 5, 5, 6, 6, { &b } },
        { 6, 0, 9, 1, {} },
        { 9, 0, 10, 1, { &c } },
        { -5, -5, 0, 0, {} },
    };
    for (const Case& q : cases)
    {
        SCOPED_TRACE(testing::Message() << q.left << "," << q.top << " " << q.right << "," << q.bottom);
        BraxCore::Vector<LevelCell*> out;
        root.Query(q.left, q.top, q.right, q.bottom, out);
        EXPECT_EQ(std::set<LevelCell*>(out.buffer, out.buffer + out.count), q.found);
        EXPECT_EQ(out.count, q.found.size());
        EXPECT_EQ(root.IsEmpty(q.left, q.top, q.right, q.bottom), q.found.empty());
    }
}

TEST(LevelQuadtree, InsertingTwiceAtACellKeepsTheLaterItem)
{
    LevelQuadtree root(0, 0, 10, 10);
    LevelCell first(4, 4), second(4, 4);
    EXPECT_TRUE(root.Insert(&first, 4, 4));
    // The second insert still reports success, and the tree then holds only the later pointer, so
    // a full query returns one item.
    EXPECT_TRUE(root.Insert(&second, 4, 4));
    EXPECT_EQ(root.Find(4, 4), &second);
    BraxCore::Vector<LevelCell*> out;
    root.Query(0, 0, 11, 11, out);
    EXPECT_EQ(out.count, 1u);
}
