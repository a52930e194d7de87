#pragma once

#include <BraxCore/MapItem.h>
#include <BraxCore/SearchResult.h>
#include <BraxCore/SortedItemArray.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

namespace BraxCore
{
    // Numeric or pointer keys to values, kept sorted in one array of item pointers
    // and found by binary search. Keys compare by their own type: signed integers
    // as signed, unsigned integers as unsigned, pointers by their full unsigned
    // address, doubles by less-than then greater-than (so a NaN matches whatever
    // item the search meets first).
    //
    // The default state is all zero and constant data, so process-wide maps are
    // usable before any constructor has run.
    template <typename K, typename V>
    class Map
    {
        static_assert(std::is_arithmetic_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>,
                      "map keys are numbers, enumerations or pointers");

    public:
        MapItem<K, V>** buffer;
        uint32_t bufferSize;
        uint32_t count;

        constexpr Map() : buffer(nullptr), bufferSize(0), count(0) {}

        Map(const Map& other) : Map()
        {
            for (uint32_t index = 0; index < other.count; ++index)
            {
                const MapItem<K, V>* item = other.buffer[index];
                SortedItemArray::Insert(this->buffer, this->bufferSize, this->count, index,
                                        new MapItem<K, V>{item->key, item->value});
            }
        }

        Map(Map&& other) noexcept : buffer(other.buffer), bufferSize(other.bufferSize), count(other.count)
        {
            other.buffer = nullptr;
            other.bufferSize = 0;
            other.count = 0;
        }

        Map& operator=(const Map& other)
        {
            if (this != &other)
            {
                Map copy(other);
                Swap(copy);
            }
            return *this;
        }

        Map& operator=(Map&& other) noexcept
        {
            if (this != &other)
            {
                Map taken(std::move(other));
                Swap(taken);
            }
            return *this;
        }

        ~Map() { Clear(); }

        SearchResult Find(const K& key) const
        {
            return SortedItemArray::Find(this->count, [&](uint32_t index) {
                return CompareKeys(key, this->buffer[index]->key);
            });
        }

        // An existing key gets the new value; the old value is left to whoever owns it.
        MapItem<K, V>* Add(const K& key, const V& value)
        {
            SearchResult found = Find(key);
            if (found.exists)
            {
                MapItem<K, V>* item = this->buffer[found.index];
                item->value = value;
                return item;
            }
            MapItem<K, V>* item = new MapItem<K, V>{key, value};
            SortedItemArray::Insert(this->buffer, this->bufferSize, this->count, found.index, item);
            return item;
        }

        // The same as Add of each item in turn, in O((count + itemCount) log):
        // Adds in no key order move the later items once for each.
        void AddAll(const MapItem<K, V>* items, uint32_t itemCount)
        {
            if constexpr (std::is_floating_point_v<K>)
            {
                // A NaN has no place in a sort; Add finds it whatever item it meets.
                if (std::any_of(items, items + itemCount, [](const MapItem<K, V>& item) { return item.key != item.key; }))
                {
                    for (uint32_t index = 0; index < itemCount; ++index)
                        Add(items[index].key, items[index].value);
                    return;
                }
            }
            // Items in key order past every key there is are added at the end,
            // one by one, moving nothing; with no key given twice, without a
            // search either.
            bool inOrder = itemCount == 0 || this->count == 0 ||
                           CompareKeys(items[0].key, this->buffer[this->count - 1]->key) > 0;
            bool distinct = inOrder;
            for (uint32_t index = 1; index < itemCount && inOrder; ++index)
            {
                const int order = CompareKeys(items[index].key, items[index - 1].key);
                inOrder = order >= 0;
                distinct = distinct && order > 0;
            }
            if (distinct)
            {
                std::vector<MapItem<K, V>*> added(itemCount);
                for (uint32_t index = 0; index < itemCount; ++index)
                    added[index] = new MapItem<K, V>{items[index].key, items[index].value};
                SortedItemArray::InsertSorted(this->buffer, this->bufferSize, this->count, added.data(), itemCount,
                                              [](const MapItem<K, V>*, const MapItem<K, V>*) { return false; });
                return;
            }
            if (inOrder)
            {
                for (uint32_t index = 0; index < itemCount; ++index)
                    Add(items[index].key, items[index].value);
                return;
            }
            std::vector<uint32_t> order(itemCount);
            std::iota(order.begin(), order.end(), 0u);
            std::stable_sort(order.begin(), order.end(), [&](uint32_t first, uint32_t second) {
                return CompareKeys(items[first].key, items[second].key) < 0;
            });
            std::vector<MapItem<K, V>*> added;
            for (uint32_t position = 0; position < itemCount;)
            {
                // Of items with one key the last given wins, as with Add.
                uint32_t last = position;
                while (last + 1 < itemCount && CompareKeys(items[order[last + 1]].key, items[order[position]].key) == 0)
                    ++last;
                const MapItem<K, V>& item = items[order[last]];
                SearchResult found = Find(item.key);
                if (found.exists)
                    this->buffer[found.index]->value = item.value;
                else
                    added.push_back(new MapItem<K, V>{item.key, item.value});
                position = last + 1;
            }
            SortedItemArray::InsertSorted(this->buffer, this->bufferSize, this->count, added.data(),
                                          static_cast<uint32_t>(added.size()),
                                          [](const MapItem<K, V>* first, const MapItem<K, V>* second) {
                                              return CompareKeys(first->key, second->key) < 0;
                                          });
        }

        void RemoveByIndex(uint64_t index)
        {
            if (index >= this->count)
                return;
            delete this->buffer[index];
            SortedItemArray::Erase(this->buffer, this->count, static_cast<uint32_t>(index));
        }

        void Remove(const K& key)
        {
            SearchResult found = Find(key);
            if (found.exists)
                RemoveByIndex(found.index);
        }

        // Deletes every item and frees the array; the map stays usable and grows
        // from 1 again.
        void Clear()
        {
            for (uint32_t index = 0; index < this->count; ++index)
                delete this->buffer[index];
            std::free(this->buffer);
            this->buffer = nullptr;
            this->bufferSize = 0;
            this->count = 0;
        }

    private:
        static int CompareKeys(const K& searched, const K& stored)
        {
            if constexpr (std::is_pointer_v<K>)
            {
                // Whole addresses: keys that differ only above the low 32 bits stay apart.
                uintptr_t searchedAddress = reinterpret_cast<uintptr_t>(searched);
                uintptr_t storedAddress = reinterpret_cast<uintptr_t>(stored);
                return searchedAddress < storedAddress ? -1 : (searchedAddress > storedAddress ? 1 : 0);
            }
            else
            {
                return searched < stored ? -1 : (searched > stored ? 1 : 0);
            }
        }

        void Swap(Map& other) noexcept
        {
            std::swap(this->buffer, other.buffer);
            std::swap(this->bufferSize, other.bufferSize);
            std::swap(this->count, other.count);
        }
    };
}
