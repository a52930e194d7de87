/*
 * Tests the sorted Map, which keeps item pointers in buffer ordered by key, with count items in
 * use out of bufferSize slots. Find reports whether a key exists and, if not, the index where it
 * would go. Add inserts there or updates the existing item, growing the buffer to 2n+1 slots, and
 * AddAll must end exactly as the same Adds made one by one. Keys compare by their whole value for
 * signed, unsigned, pointer and double types.
 */
#include <BraxCore/Map.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    // Copies the keys in buffer order, which is the sorted order the map keeps.
    template <typename K, typename V>
    std::vector<K> Keys(const BraxCore::Map<K, V>& map)
    {
        std::vector<K> keys;
        for (uint32_t index = 0; index < map.count; ++index)
            keys.push_back(map.buffer[index]->key);
        return keys;
    }

    struct KeyFrame
    {
        uint32_t first;
        uint32_t second;
    };
}

TEST(Map, NewMapIsEmpty)
{
    BraxCore::Map<int32_t, bool> map;
    EXPECT_EQ(map.buffer, nullptr);
    EXPECT_EQ(map.bufferSize, 0u);
    EXPECT_EQ(map.count, 0u);

    // An empty map reports not found, with insertion index 0.
    BraxCore::SearchResult found = map.Find(3);
    EXPECT_FALSE(found.exists);
    EXPECT_EQ(found.index, 0u);
}

TEST(Map, SignedKeysSortAsSignedAndGrowTo2nPlus1)
{
    BraxCore::Map<int32_t, int> map;
    const int32_t keys[] = {5, -1, 0, 3};
    // Worked sizes: 0 slots grow to 1, then 1 grows to 3, which also holds the third key, then 3
    // grows to 7 for the fourth.
    const uint32_t expectedSizes[] = {1, 3, 3, 7};
    for (int index = 0; index < 4; ++index)
    {
        map.Add(keys[index], index);
        EXPECT_EQ(map.bufferSize, expectedSizes[index]);
    }
    EXPECT_EQ(Keys(map), (std::vector<int32_t>{-1, 0, 3, 5}));

    // 4 is missing and would go at index 3, between 3 and 5 in the sorted keys -1, 0, 3, 5.
    BraxCore::SearchResult found = map.Find(4);
    EXPECT_FALSE(found.exists);
    EXPECT_EQ(found.index, 3u);
    found = map.Find(-1);
    EXPECT_TRUE(found.exists);
    EXPECT_EQ(found.index, 0u);
}

TEST(Map, UnsignedAndPointerKeysSortByTheirWholeUnsignedValue)
{
    BraxCore::Map<uint32_t, bool> codes;
    // 0xFFFFFFFF sorts after 1, so unsigned keys are not compared as signed.
    codes.Add(0xFFFFFFFFu, true);
    codes.Add(1u, true);
    EXPECT_EQ(Keys(codes), (std::vector<uint32_t>{1u, 0xFFFFFFFFu}));

    // Keys that share their low 32 bits are still different keys.
    const uintptr_t low = 0x5, high1 = (uintptr_t{1} << 32) | 0x5, high2 = (uintptr_t{2} << 32) | 0x5;
    // Added out of order; the expected order low, high1, high2 follows the high bits alone.
    BraxCore::Map<uintptr_t, int> addresses;
    addresses.Add(high2, 2);
    addresses.Add(low, 0);
    addresses.Add(high1, 1);
    EXPECT_EQ(Keys(addresses), (std::vector<uintptr_t>{low, high1, high2}));

    const void* lowPointer = reinterpret_cast<const void*>(uintptr_t{0x10});
    // All bits set from bit 16 upward: the largest of the three as an unsigned value, though
    // negative if read as signed.
    const void* highPointer = reinterpret_cast<const void*>(~uintptr_t{0} << 16);
    const void* sameLowHalf = reinterpret_cast<const void*>((uintptr_t{7} << 32) | 0x10);
    BraxCore::Map<const void*, int> pointers;
    pointers.Add(highPointer, 3);
    pointers.Add(sameLowHalf, 2);
    pointers.Add(lowPointer, 1);
    EXPECT_EQ(Keys(pointers), (std::vector<const void*>{lowPointer, sameLowHalf, highPointer}));
    // Find must land on the exact pointer, not on lowPointer, which shares its low half.
    EXPECT_EQ(pointers.buffer[pointers.Find(sameLowHalf).index]->value, 2);
}

TEST(Map, DoubleKeysSortByValue)
{
    BraxCore::Map<double, KeyFrame> frames;
    frames.Add(2.0, KeyFrame{2, 20});
    frames.Add(0.5, KeyFrame{0, 5});
    frames.Add(1.25, KeyFrame{1, 12});
    EXPECT_EQ(Keys(frames), (std::vector<double>{0.5, 1.25, 2.0}));

    BraxCore::SearchResult found = frames.Find(1.25);
    ASSERT_TRUE(found.exists);
    EXPECT_EQ(frames.buffer[found.index]->value.second, 12u);
    // 1.5 falls between 1.25 and 2.0, so its insertion index is 2.
    found = frames.Find(1.5);
    EXPECT_FALSE(found.exists);
    EXPECT_EQ(found.index, 2u);
}

TEST(Map, AddingAnExistingKeyReplacesTheValueInTheSameItem)
{
    BraxCore::Map<uint32_t, int> map;
    BraxCore::MapItem<uint32_t, int>* first = map.Add(7u, 1);
    map.Add(9u, 2);
    BraxCore::MapItem<uint32_t, int>* again = map.Add(7u, 3);
    // For a key already present, Add returns the existing item rather than a new one, so count
    // stays 2.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->value, 3);
    EXPECT_EQ(map.count, 2u);
}

TEST(Map, RemoveMovesLaterItemsDownAndIgnoresWhatIsNotThere)
{
    BraxCore::Map<int32_t, int> map;
    for (int32_t key : {1, 2, 3})
        map.Add(key, key * 10);

    // Index 3 equals count and is ignored.
    map.RemoveByIndex(3);
    // 2^32 has a low half of 0, yet key 1 must survive, so the whole index is checked against
    // count.
    map.RemoveByIndex(uint64_t{1} << 32); // its low half is a valid index
    map.Remove(4);
    EXPECT_EQ(Keys(map), (std::vector<int32_t>{1, 2, 3}));

    map.RemoveByIndex(0);
    EXPECT_EQ(Keys(map), (std::vector<int32_t>{2, 3}));
    // The remaining items moved down one slot, so index 0 now holds key 2's value 20.
    EXPECT_EQ(map.buffer[0]->value, 20);
    map.Remove(3);
    EXPECT_EQ(Keys(map), (std::vector<int32_t>{2}));
}

TEST(Map, ClearEmptiesTheMapWhichThenGrowsFromOneAgain)
{
    BraxCore::Map<int32_t, int> map;
    for (int32_t key : {1, 2, 3, 4})
        map.Add(key, 0);

    map.Clear();
    // Clear releases the buffer itself, not just the items; the next Add grows it from zero slots
    // to one.
    EXPECT_EQ(map.buffer, nullptr);
    EXPECT_EQ(map.bufferSize, 0u);
    EXPECT_EQ(map.count, 0u);

    map.Add(5, 0);
    EXPECT_EQ(map.bufferSize, 1u);
    EXPECT_TRUE(map.Find(5).exists);
}

TEST(Map, CopiesHaveTheirOwnItems)
{
    BraxCore::Map<int32_t, int> original;
    original.Add(2, 20);
    original.Add(1, 10);

    BraxCore::Map<int32_t, int> copy(original);
    EXPECT_EQ(Keys(copy), (std::vector<int32_t>{1, 2}));
    // The copy holds distinct items, so changing one of its values leaves the original's at 10.
    EXPECT_NE(copy.buffer[0], original.buffer[0]);
    copy.Add(1, 11);
    EXPECT_EQ(original.buffer[0]->value, 10);

    BraxCore::Map<int32_t, int> moved(std::move(copy));
    // The moved-from map is left with no items.
    EXPECT_EQ(copy.count, 0u);
    EXPECT_EQ(moved.buffer[0]->value, 11);
}

// AddAll is a run of Adds: the same items, values, key order and buffer size,
// whatever order, repeats and keys already there the batch brings.
TEST(Map, AddAllEndsAsAddingEachItemInTurn)
{
    using Item = BraxCore::MapItem<double, int>;
    // NaN is not equal to itself, so for that key the check below compares only its sign bit and
    // value.
    const double nan = std::nan("");
    struct Case { const char* name; std::vector<double> present; std::vector<double> added; };
    // The cases cover falling and rising runs, repeats within a batch, keys already present, both
    // zeros and a NaN, where a batch and single Adds could end differently.
    const Case cases[] = {
        {"nothing into nothing", {}, {}},
        {"falling keys", {}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"rising keys past present ones, repeated", {1, 2}, {3, 4, 4, 5, 9}},
        {"rising keys into nothing", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"rising keys past present ones", {1, 2}, {3, 4, 5, 6, 7}},
        {"between and around present keys", {2, 4, 6}, {5, -1, 3, 7, 1}},
        {"repeats and present keys", {1, 3}, {3, 2, 2, 1, 0, 2}},
        {"the two zeros are one key", {0.0}, {-0.0, 1, -0.0}},
        {"a NaN", {1, 2}, {3, nan, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BraxCore::Map<double, int> oneByOne, atOnce;
        for (double key : c.present)
        {
            oneByOne.Add(key, -1);
            atOnce.Add(key, -1);
        }
        std::vector<Item> items;
        // Using the index as the value shows which of several repeated keys won; with single Adds
        // the later one does.
        for (size_t index = 0; index < c.added.size(); ++index)
            items.push_back({c.added[index], static_cast<int>(index)});
        for (const Item& item : items)
            oneByOne.Add(item.key, item.value);
        // Expected to end the same as the loop above, down to bufferSize.
        atOnce.AddAll(items.data(), static_cast<uint32_t>(items.size()));

        ASSERT_EQ(oneByOne.count, atOnce.count);
        EXPECT_EQ(oneByOne.bufferSize, atOnce.bufferSize);
        for (uint32_t index = 0; index < oneByOne.count; ++index)
        {
            // Sign bits are compared because 0.0 and -0.0 are equal as doubles; which of the two
            // the item keeps must match as well.
            EXPECT_EQ(std::signbit(oneByOne.buffer[index]->key), std::signbit(atOnce.buffer[index]->key)) << index;
            if (!std::isnan(oneByOne.buffer[index]->key))
            {
                EXPECT_EQ(oneByOne.buffer[index]->key, atOnce.buffer[index]->key) << index;
            }
            EXPECT_EQ(oneByOne.buffer[index]->value, atOnce.buffer[index]->value) << index;
        }
    }
}
