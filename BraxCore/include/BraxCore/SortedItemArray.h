#pragma once

#include <BraxCore/Assert.h>
#include <BraxCore/SearchResult.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace BraxCore
{
    // The array of item pointers behind Dictionary and Map, kept in key order.
    // Only pointers move: an item keeps its address while it is in the container.
    namespace SortedItemArray
    {
        // compareWithItemAt(index) tells where the searched key sorts against the
        // item at index: negative before it, positive after it, 0 on a match.
        template <typename CompareWithItemAt>
        SearchResult Find(uint32_t count, CompareWithItemAt compareWithItemAt)
        {
            SearchResult result = {false, 0};
            int64_t low = 0;
            int64_t high = static_cast<int64_t>(count) - 1;
            while (high >= low)
            {
                int64_t middle = (low + high) / 2;
                int order = compareWithItemAt(static_cast<uint32_t>(middle));
                if (order < 0)
                {
                    high = middle - 1;
                }
                else if (order > 0)
                {
                    low = middle + 1;
                }
                else
                {
                    result.exists = true;
                    result.index = static_cast<uint32_t>(middle);
                    return result;
                }
            }
            // The last step's side decides the insertion point; either way it is low.
            result.index = static_cast<uint32_t>(low);
            return result;
        }

        // Stores the item at index; a full array grows to 2n + 1 (1, 3, 7, 15 ...).
        template <typename Item>
        void Insert(Item**& buffer, uint32_t& bufferSize, uint32_t& count, uint32_t index, Item* item)
        {
            uint32_t later = count - index;
            ++count;
            if (count > bufferSize)
            {
                BRAXCORE_ASSERT(bufferSize < UINT32_MAX / 2);
                uint32_t grownSize = 2 * bufferSize + 1;
                Item** grown = static_cast<Item**>(std::malloc(sizeof(Item*) * static_cast<size_t>(grownSize)));
                BRAXCORE_ASSERT(grown != nullptr);
                if (index > 0)
                    std::memcpy(grown, buffer, sizeof(Item*) * index);
                grown[index] = item;
                if (later > 0)
                    std::memcpy(grown + index + 1, buffer + index, sizeof(Item*) * later);
                std::free(buffer);
                buffer = grown;
                bufferSize = grownSize;
            }
            else
            {
                if (later > 0)
                    std::memmove(buffer + index + 1, buffer + index, sizeof(Item*) * later);
                buffer[index] = item;
            }
        }

        // Stores itemCount items, in key order and with keys the array lacks, in
        // one merge from the back: inserting them one by one would move the later
        // items once for each. itemLess(a, b) tells whether a sorts before b. The
        // array grows in the steps a run of single inserts would take.
        template <typename Item, typename ItemLess>
        void InsertSorted(Item**& buffer, uint32_t& bufferSize, uint32_t& count, Item* const* items,
                          uint32_t itemCount, ItemLess itemLess)
        {
            if (itemCount == 0)
                return;
            BRAXCORE_ASSERT(itemCount <= UINT32_MAX - count);
            const uint32_t total = count + itemCount;
            if (total > bufferSize)
            {
                uint32_t grownSize = bufferSize;
                while (grownSize < total)
                {
                    BRAXCORE_ASSERT(grownSize < UINT32_MAX / 2);
                    grownSize = 2 * grownSize + 1;
                }
                Item** grown = static_cast<Item**>(std::realloc(buffer, sizeof(Item*) * static_cast<size_t>(grownSize)));
                BRAXCORE_ASSERT(grown != nullptr);
                buffer = grown;
                bufferSize = grownSize;
            }
            uint32_t stored = count;
            uint32_t added = itemCount;
            uint32_t place = total;
            while (added > 0)
            {
                if (stored > 0 && itemLess(items[added - 1], buffer[stored - 1]))
                    buffer[--place] = buffer[--stored];
                else
                    buffer[--place] = items[--added];
            }
            count = total;
        }

        // Closes the gap left by the item at index; the array never shrinks.
        template <typename Item>
        void Erase(Item** buffer, uint32_t& count, uint32_t index)
        {
            uint32_t later = count - index - 1;
            if (later > 0)
                std::memmove(buffer + index, buffer + index + 1, sizeof(Item*) * later);
            --count;
        }
    }
}
