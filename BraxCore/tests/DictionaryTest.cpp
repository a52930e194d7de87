/*
 * Tests BraxCore::Dictionary, a sorted array of item pointers keyed by text, through its public
 * fields buffer, bufferSize and count as well as its methods. By default keys are copied;
 * otherwise the item refers to the caller's text. A key may be a byte range of a larger text,
 * recorded in keySizeInBytes, or a terminated text, recorded as -1. Find compares keys by code
 * point and returns whether the key exists and, if not, the index where it would go. Add, the
 * removals and the batch adds keep that order. The last test checks that AddAll and AddAllSorted
 * end exactly as a run of single Adds.
 */
#include <BraxCore/Dictionary.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    std::vector<std::string> Keys(const BraxCore::Dictionary<int>& dictionary)
    {
        std::vector<std::string> keys;
        for (uint32_t index = 0; index < dictionary.count; ++index)
            keys.push_back(dictionary.buffer[index]->key);
        return keys;
    }
}

// A new dictionary has no array yet, and Find on it reports absence at index 0.
TEST(Dictionary, NewDictionaryIsEmptyAndCopiesKeys)
{
    BraxCore::Dictionary<int> dictionary;
    EXPECT_EQ(dictionary.buffer, nullptr);
    EXPECT_EQ(dictionary.bufferSize, 0u);
    EXPECT_EQ(dictionary.count, 0u);
    EXPECT_TRUE(dictionary.copyKeys);

    BraxCore::SearchResult found = dictionary.Find("anything");
    EXPECT_FALSE(found.exists);
    EXPECT_EQ(found.index, 0u);
}

// Capacity grows to 2n+1 only when full. The first Add gives 1, the second 2*1+1 = 3, the third
// fits, and the fourth gives 2*3+1 = 7.
TEST(Dictionary, AddKeepsKeysSortedAndGrowsTo2nPlus1)
{
    BraxCore::Dictionary<int> dictionary;
    const char* keys[] = {"b", "a", "c", "d"};
    const uint32_t expectedSizes[] = {1, 3, 3, 7};
    for (int index = 0; index < 4; ++index)
    {
        BraxCore::DictionaryItem<int>* item = dictionary.Add(keys[index], index);
        EXPECT_STREQ(item->key, keys[index]);
        EXPECT_EQ(item->value, index);
        EXPECT_EQ(dictionary.bufferSize, expectedSizes[index]) << "after adding " << keys[index];
    }
    // Index 0 holds "a", added second with value 1.
    EXPECT_EQ(dictionary.count, 4u);
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(dictionary.buffer[0]->value, 1);
}

// The three-argument Add takes a key, its size in bytes and a value, so the stored key is "Model".
// A later terminated "Model" finds that item: count stays 1 and only the value changes to 2. The
// stored key pointer and its size of 5 stay.
TEST(Dictionary, AddingAnExistingKeyReplacesOnlyTheValue)
{
    BraxCore::Dictionary<int> dictionary;
    const char* text = "Model.Extra";
    BraxCore::DictionaryItem<int>* first = dictionary.Add(text, 5, 1);
    const char* storedKey = first->key;

    BraxCore::DictionaryItem<int>* second = dictionary.Add("Model", 2);
    EXPECT_EQ(second, first);
    EXPECT_EQ(dictionary.count, 1u);
    EXPECT_EQ(second->value, 2);
    EXPECT_EQ(second->key, storedKey);
    EXPECT_EQ(second->keySizeInBytes, 5);
}

// A copying dictionary stores exactly 5 bytes plus a terminator, so the copy reads as "Model" and
// survives overwriting the text. A dictionary built with false keeps the caller's pointer.
// Add(text, 3) passes 3 as the value, so the key is terminated and its size is -1.
TEST(Dictionary, CopyKeysDecidesWhoseTextTheItemHolds)
{
    char text[] = "Model.Extra";

    BraxCore::Dictionary<int> copying;
    BraxCore::DictionaryItem<int>* copied = copying.Add(text, 5, 1);
    EXPECT_NE(copied->key, text);
    EXPECT_STREQ(copied->key, "Model") << "a sized key is copied as exactly its bytes";
    EXPECT_EQ(copied->keySizeInBytes, 5);
    std::strcpy(text, "Other");
    EXPECT_TRUE(copying.Find("Model").exists);

    BraxCore::Dictionary<int> referring(false);
    BraxCore::DictionaryItem<int>* referred = referring.Add(text, 3);
    EXPECT_EQ(referred->key, text);
    EXPECT_EQ(referred->keySizeInBytes, -1);
}

TEST(Dictionary, FindComparesCodePointsOfSizedAndTerminatedKeys)
{
    BraxCore::Dictionary<int> dictionary;
    // Sorted by code point these end "Z" then the two-byte character, whose code point lies above
    // every ASCII letter.
    const char* stored[] = {"Mode", "ModelX", "Z", "\xC3\xA9"};
    for (const char* key : stored)
        dictionary.Add(key, 0);

    struct Case
    {
        const char* key;
        int32_t size;
        bool exists;
        uint32_t index;
    };
    // "model" lands at 3 because 'm' sorts above 'Z' but below the two-byte key. The sized cases
    // read only "ModelX" and "Mode", and the empty key sorts before everything.
    const Case cases[] = {
        {"Model", -1, false, 1},          // a prefix sorts before the longer key
        {"Mode", -1, true, 0},
        {"ModelX", -1, true, 1},
        {"model", -1, false, 3},          // case-sensitive: lower case after upper case
        {"A", -1, false, 0},
        {"\xC3\xA9", -1, true, 3},
        {"\xC3\xAA", -1, false, 4},
        {"ModelX.Extra", 6, true, 1},     // a range of a larger text
        {"Mode!", 4, true, 0},
        {"", -1, false, 0},
        {nullptr, -1, false, 0},          // a null key reads as empty
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key ? c.key : "(null)");
        BraxCore::SearchResult found = dictionary.Find(c.key, c.size);
        EXPECT_EQ(found.exists, c.exists);
        EXPECT_EQ(found.index, c.index);
    }

    // The sized lookup of "Model.Extra" at 5 bytes finds the item added as a terminated "Model",
    // whose size -1 shows it is that item.
    dictionary.Add("Model", 0);
    EXPECT_FALSE(dictionary.Find("model").exists);
    BraxCore::SearchResult sized = dictionary.Find("Model.Extra", 5);
    EXPECT_TRUE(sized.exists);
    EXPECT_EQ(dictionary.buffer[sized.index]->keySizeInBytes, -1);
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"Mode", "Model", "ModelX", "Z", "\xC3\xA9"}));
}

TEST(Dictionary, RemoveMovesLaterItemsDownAndIgnoresWhatIsNotThere)
{
    BraxCore::Dictionary<int> dictionary;
    for (const char* key : {"a", "b", "c"})
        dictionary.Add(key, 0);

    // Index 3 equals count and UINT32_MAX is far past it; these and the absent "x" change nothing.
    dictionary.RemoveByIndex(3);
    dictionary.RemoveByIndex(UINT32_MAX);
    dictionary.Remove("x");
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"a", "b", "c"}));

    dictionary.RemoveByIndex(0);
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"b", "c"}));
    dictionary.Remove("c");
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"b"}));
    // Removing two of three items leaves bufferSize at 3.
    EXPECT_EQ(dictionary.bufferSize, 3u) << "the array never shrinks";
}

TEST(Dictionary, RemoveItemsWhereKeepsTheOrderOfTheRest)
{
    BraxCore::Dictionary<int> dictionary;
    // key[0] % 2 gives 1 for 'a', 'c' and 'e' (97, 99, 101) and 0 for 'b' and 'd', so the first
    // removal leaves b and d.
    for (const char* key : {"a", "b", "c", "d", "e"})
        dictionary.Add(key, key[0] % 2);

    dictionary.RemoveItemsWhere([](const BraxCore::DictionaryItem<int>* item) { return item->value == 1; });
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"b", "d"}));
    EXPECT_TRUE(dictionary.Find("d").exists);
    EXPECT_FALSE(dictionary.Find("c").exists);
    dictionary.RemoveItemsWhere([](const BraxCore::DictionaryItem<int>*) { return true; });
    EXPECT_EQ(dictionary.count, 0u);
}

TEST(Dictionary, ClearEmptiesAndOptionallyReleasesTheArray)
{
    BraxCore::Dictionary<int> dictionary;
    for (const char* key : {"a", "b", "c", "d"})
        dictionary.Add(key, 0);

    // Clear(false) empties the dictionary but keeps the 7-slot array; Clear(true) releases it, so
    // the next Add grows from 1 again.
    dictionary.Clear(false);
    EXPECT_EQ(dictionary.count, 0u);
    EXPECT_EQ(dictionary.bufferSize, 7u);
    EXPECT_NE(dictionary.buffer, nullptr);
    EXPECT_FALSE(dictionary.Find("a").exists);

    dictionary.Add("e", 0);
    dictionary.Clear(true);
    EXPECT_EQ(dictionary.buffer, nullptr);
    EXPECT_EQ(dictionary.bufferSize, 0u);

    dictionary.Add("f", 0);
    EXPECT_EQ(dictionary.bufferSize, 1u);
}

TEST(Dictionary, CopiesHaveTheirOwnItemsAndKeys)
{
    BraxCore::Dictionary<int> original;
    original.Add("b", 2);
    original.Add("a", 1);

    // The copy has its own items and key texts, so changing a value in it leaves the original's 1.
    // Moving it leaves the source with count 0.
    BraxCore::Dictionary<int> copy(original);
    ASSERT_EQ(copy.count, 2u);
    EXPECT_NE(copy.buffer[0], original.buffer[0]);
    EXPECT_NE(copy.buffer[0]->key, original.buffer[0]->key);
    EXPECT_EQ(Keys(copy), Keys(original));
    copy.Add("a", 10);
    EXPECT_EQ(original.buffer[0]->value, 1);

    BraxCore::Dictionary<int> moved(std::move(copy));
    EXPECT_EQ(copy.count, 0u);
    EXPECT_EQ(moved.buffer[0]->value, 10);
}

// AddAll is a run of Adds: the same items, key forms, values and buffer size,
// whatever order, repeats, sized keys and keys already there the batch brings.
// So is AddAllSorted, for batches whose keys rise strictly, wherever the keys
// already there fall among them.
TEST(Dictionary, AddAllEndsAsAddingEachItemInTurn)
{
    using Item = BraxCore::DictionaryItem<int>;
    // Each added Item lists key, size in bytes and value. Present keys go in first with value -1,
    // and rising marks batches fit for AddAllSorted.
    struct Case { const char* name; std::vector<const char*> present; std::vector<Item> added; bool rising; };
    const Case cases[] = {
        {"nothing into nothing", {}, {}, true},
        {"falling keys", {}, {{"f", -1, 0}, {"e", -1, 1}, {"d", -1, 2}, {"c", -1, 3}, {"b", -1, 4}, {"a", -1, 5}},
         false},
        {"between present keys", {"b", "d"}, {{"e", -1, 0}, {"a", -1, 1}, {"c", -1, 2}}, false},
        {"rising keys past present ones, repeated", {"b"}, {{"c", -1, 0}, {"cat", 1, 1}, {"d", -1, 2}}, false},
        {"rising keys into nothing", {}, {{"a", -1, 0}, {"b", -1, 1}, {"c", -1, 2}, {"ca", -1, 3}, {"d", 1, 4}},
         true},
        {"rising keys past present ones", {"a", "b"}, {{"c", -1, 0}, {"cat", 2, 1}, {"d", -1, 2}, {"e", -1, 3}},
         true},
        // The present "b" keeps its form and takes the batch's value.
        {"rising keys among present ones", {"b", "d"}, {{"a", -1, 0}, {"bc", 1, 1}, {"c", -1, 2}, {"e", -1, 3}},
         true},
        {"rising keys of one to four bytes a character", {"z"},
         {{"\xc3\xa9", -1, 0}, {"\xe2\x82\xac", -1, 1}, {"\xef\xbf\xbd", -1, 2}, {"\xf0\x9f\x98\x80", -1, 3}},
         true},
        // "cat" cut to 2 bytes is "ca"; the first form given of a key stays.
        {"repeats, sized keys and present keys", {"ca"},
         {{"cb", -1, 0}, {"cat", 2, 1}, {"cb", 2, 2}, {"\xc3\xa9t\xc3\xa9", -1, 3}, {"cb", -1, 4}}, false},
    };
    for (const Case& c : cases)
    {
        for (bool sorted : {false, true})
        {
            // Batches whose keys do not rise strictly go through AddAll only.
            if (sorted && !c.rising)
                continue;
            SCOPED_TRACE(std::string(c.name) + (sorted ? ", AddAllSorted" : ", AddAll"));
            BraxCore::Dictionary<int> oneByOne, atOnce;
            for (const char* key : c.present)
            {
                oneByOne.Add(key, -1);
                atOnce.Add(key, -1);
            }
            // The reference is built by single three-argument Adds in batch order.
            for (const Item& item : c.added)
                oneByOne.Add(item.key, item.keySizeInBytes, item.value);
            if (sorted)
                atOnce.AddAllSorted(c.added.data(), static_cast<uint32_t>(c.added.size()));
            else
                atOnce.AddAll(c.added.data(), static_cast<uint32_t>(c.added.size()));

            // The two must match in count and bufferSize, and at every index in key size, key text
            // and value.
            ASSERT_EQ(oneByOne.count, atOnce.count);
            EXPECT_EQ(oneByOne.bufferSize, atOnce.bufferSize);
            for (uint32_t index = 0; index < oneByOne.count; ++index)
            {
                EXPECT_EQ(oneByOne.buffer[index]->keySizeInBytes, atOnce.buffer[index]->keySizeInBytes) << index;
                EXPECT_STREQ(oneByOne.buffer[index]->key, atOnce.buffer[index]->key) << index;
                EXPECT_EQ(oneByOne.buffer[index]->value, atOnce.buffer[index]->value) << index;
            }
        }
    }
}
