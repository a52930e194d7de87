/*
 * Tests the doubly linked List through its public root and last pointers: Append, Remove, Clear,
 * copy and move. The Values helper walks each list forward and checks every prev link and the last
 * pointer, so a broken link shows up in any test that calls it.
 */
#include <BraxCore/List.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Walks the list both ways and checks that the links agree.
    std::vector<int> Values(const BraxCore::List<int>& list)
    {
        std::vector<int> values;
        const BraxCore::ListItem<int>* previous = nullptr;
        for (const BraxCore::ListItem<int>* item = list.root; item != nullptr; item = item->next)
        {
            EXPECT_EQ(item->prev, previous);
            values.push_back(item->value);
            previous = item;
        }
        EXPECT_EQ(list.last, previous);
        return values;
    }

    class ListOfThree : public testing::Test
    {
    protected:
        // A fresh three-item list for each test; the saved item pointers let a test remove a
        // chosen item.
        void SetUp() override
        {
            first = list.Append(1);
            second = list.Append(2);
            third = list.Append(3);
        }

        // Remove is expected to return the same item with both links cleared and to leave freeing
        // it to the caller, which this does with delete.
        void RemoveAndDelete(BraxCore::ListItem<int>* item)
        {
            BraxCore::ListItem<int>* removed = list.Remove(item);
            ASSERT_EQ(removed, item);
            EXPECT_EQ(removed->prev, nullptr);
            EXPECT_EQ(removed->next, nullptr);
            delete removed;
        }

        BraxCore::List<int> list;
        BraxCore::ListItem<int>* first = nullptr;
        BraxCore::ListItem<int>* second = nullptr;
        BraxCore::ListItem<int>* third = nullptr;
    };
}

TEST(List, NewListIsEmpty)
{
    BraxCore::List<int> list;
    EXPECT_EQ(list.root, nullptr);
    EXPECT_EQ(list.last, nullptr);
    // Removing null from an empty list returns null.
    EXPECT_EQ(list.Remove(nullptr), nullptr);
}

TEST_F(ListOfThree, AppendLinksAtTheEnd)
{
    EXPECT_EQ(list.root, first);
    EXPECT_EQ(list.last, third);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
}

TEST_F(ListOfThree, RemoveRelinksTheNeighbours)
{
    RemoveAndDelete(second);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));

    RemoveAndDelete(first);
    EXPECT_EQ(list.root, third);
    EXPECT_EQ(third->prev, nullptr);
    EXPECT_EQ(Values(list), (std::vector<int>{3}));

    RemoveAndDelete(third);
    EXPECT_EQ(list.root, nullptr);
    EXPECT_EQ(list.last, nullptr);

    // Appending after the list was emptied checks that both root and last were reset.
    list.Append(4);
    EXPECT_EQ(Values(list), (std::vector<int>{4}));
}

TEST_F(ListOfThree, RemovingTheLastItemMovesLastBack)
{
    RemoveAndDelete(third);
    EXPECT_EQ(list.last, second);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
}

TEST_F(ListOfThree, CopiesHaveTheirOwnItems)
{
    BraxCore::List<int> copy(list);
    EXPECT_NE(copy.root, list.root);
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3}));

    BraxCore::List<int> moved(std::move(copy));
    // The moved-from list has no root: its items now belong to moved.
    EXPECT_EQ(copy.root, nullptr);
    EXPECT_EQ(Values(moved), (std::vector<int>{1, 2, 3}));
}

TEST(List, ClearDeletesItemsButNotWhatTheyPointTo)
{
    int* owned[3] = {new int(10), new int(20), new int(30)};
    BraxCore::List<int*> list;
    for (int* value : owned)
        list.Append(value);

    // The values are plain pointers owned by the test, which deletes them at the end.
    list.Clear();
    EXPECT_EQ(list.root, nullptr);
    EXPECT_EQ(list.last, nullptr);

    // The values are still ours, alive and unchanged.
    EXPECT_EQ(*owned[0] + *owned[1] + *owned[2], 60);
    list.Append(owned[1]);
    // With one item, root and last are the same node.
    EXPECT_EQ(list.root, list.last);
    for (int* value : owned)
        delete value;
}
