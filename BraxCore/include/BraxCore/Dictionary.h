#pragma once

#include <BraxCore/Assert.h>
#include <BraxCore/DictionaryItem.h>
#include <BraxCore/SearchResult.h>
#include <BraxCore/SortedItemArray.h>
#include <BraxCore/Strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

namespace BraxCore
{
    // UTF-8 text keys to values, kept sorted by code point (case-sensitive) in one
    // array of item pointers and found by binary search. A key may be a range of a
    // larger text (a size in bytes) or NUL-terminated (size -1); both forms of the
    // same characters are the same key.
    //
    // The default state is constant data, so process-wide dictionaries are usable
    // before any constructor has run.
    template <typename T>
    class Dictionary
    {
    public:
        DictionaryItem<T>** buffer;
        uint32_t bufferSize;
        uint32_t count;
        // Chosen when the dictionary is made: items added under one setting must
        // be released under the same one.
        bool copyKeys;

        constexpr Dictionary() : buffer(nullptr), bufferSize(0), count(0), copyKeys(true) {}

        // With copyKeys false the items refer to the caller's key texts, which
        // must outlive them.
        explicit constexpr Dictionary(bool copyKeys) : buffer(nullptr), bufferSize(0), count(0), copyKeys(copyKeys) {}

        Dictionary(const Dictionary& other) : Dictionary(other.copyKeys)
        {
            for (uint32_t index = 0; index < other.count; ++index)
            {
                const DictionaryItem<T>* item = other.buffer[index];
                SortedItemArray::Insert(this->buffer, this->bufferSize, this->count, index,
                                        NewItem(item->key, item->keySizeInBytes, item->value));
            }
        }

        Dictionary(Dictionary&& other) noexcept
            : buffer(other.buffer), bufferSize(other.bufferSize), count(other.count), copyKeys(other.copyKeys)
        {
            other.buffer = nullptr;
            other.bufferSize = 0;
            other.count = 0;
        }

        Dictionary& operator=(const Dictionary& other)
        {
            if (this != &other)
            {
                Dictionary copy(other);
                Swap(copy);
            }
            return *this;
        }

        Dictionary& operator=(Dictionary&& other) noexcept
        {
            if (this != &other)
            {
                Dictionary taken(std::move(other));
                Swap(taken);
            }
            return *this;
        }

        ~Dictionary() { Clear(true); }

        SearchResult Find(const char* key) const { return Find(key, -1); }

        SearchResult Find(const char* key, int32_t keySizeInBytes) const
        {
            return SortedItemArray::Find(this->count, [&](uint32_t index) {
                const DictionaryItem<T>* item = this->buffer[index];
                return static_cast<int>(Strings::Compare(key, keySizeInBytes, item->key, item->keySizeInBytes));
            });
        }

        DictionaryItem<T>* Add(const char* key, const T& value) { return Add(key, -1, value); }

        // An existing key keeps its first stored form; only the value is replaced,
        // and the old value is left to whoever owns it.
        DictionaryItem<T>* Add(const char* key, int32_t keySizeInBytes, const T& value)
        {
            SearchResult found = Find(key, keySizeInBytes);
            if (found.exists)
            {
                DictionaryItem<T>* item = this->buffer[found.index];
                item->value = value;
                return item;
            }
            DictionaryItem<T>* item = NewItem(key, keySizeInBytes, value);
            SortedItemArray::Insert(this->buffer, this->bufferSize, this->count, found.index, item);
            return item;
        }

        // The same as Add of each item in turn (its key, key size and value), in
        // O((count + itemCount) log): Adds in no key order move the later items
        // once for each.
        void AddAll(const DictionaryItem<T>* items, uint32_t itemCount)
        {
            // Items in key order past every key there is are added at the end,
            // one by one, moving nothing; with no key given twice, without a
            // search either, so that each key is compared with its neighbour only.
            bool inOrder = itemCount == 0 || this->count == 0 ||
                           CompareKeys(items[0], *this->buffer[this->count - 1]) > 0;
            bool distinct = inOrder;
            for (uint32_t index = 1; index < itemCount && inOrder; ++index)
            {
                const int order = CompareKeys(items[index], items[index - 1]);
                inOrder = order >= 0;
                distinct = distinct && order > 0;
            }
            if (distinct)
            {
                AppendNewItems(items, itemCount);
                return;
            }
            if (inOrder)
            {
                for (uint32_t index = 0; index < itemCount; ++index)
                    Add(items[index].key, items[index].keySizeInBytes, items[index].value);
                return;
            }
            std::vector<uint32_t> order(itemCount);
            std::iota(order.begin(), order.end(), 0u);
            std::stable_sort(order.begin(), order.end(), [&](uint32_t first, uint32_t second) {
                return CompareKeys(items[first], items[second]) < 0;
            });
            std::vector<DictionaryItem<T>*> added;
            for (uint32_t position = 0; position < itemCount;)
            {
                // Of items with one key the first given keeps its form and the
                // last gives the value, as with Add.
                uint32_t last = position;
                while (last + 1 < itemCount && CompareKeys(items[order[last + 1]], items[order[position]]) == 0)
                    ++last;
                const DictionaryItem<T>& first = items[order[position]];
                const T& value = items[order[last]].value;
                SearchResult found = Find(first.key, first.keySizeInBytes);
                if (found.exists)
                    this->buffer[found.index]->value = value;
                else
                    added.push_back(NewItem(first.key, first.keySizeInBytes, value));
                position = last + 1;
            }
            SortedItemArray::InsertSorted(this->buffer, this->bufferSize, this->count, added.data(),
                                          static_cast<uint32_t>(added.size()),
                                          [&](const DictionaryItem<T>* first, const DictionaryItem<T>* second) {
                                              return CompareKeys(*first, *second) < 0;
                                          });
        }

        // The same as AddAll for items whose keys the caller knows to rise
        // strictly, each after the one before it in the dictionary's order: a
        // caller that has just put them in order, or checked it, need not have
        // every neighbouring pair compared again. Only the first item is
        // compared, with the last key there is; items that do not all come
        // after it are added as AddAll adds them.
        void AddAllSorted(const DictionaryItem<T>* items, uint32_t itemCount)
        {
            if (itemCount == 0)
                return;
            if (this->count > 0 && CompareKeys(items[0], *this->buffer[this->count - 1]) <= 0)
            {
                AddAll(items, itemCount);
                return;
            }
            AppendNewItems(items, itemCount);
        }

        void RemoveByIndex(uint32_t index)
        {
            if (index >= this->count)
                return;
            DeleteItem(this->buffer[index]);
            SortedItemArray::Erase(this->buffer, this->count, index);
        }

        void Remove(const char* key)
        {
            SearchResult found = Find(key);
            if (found.exists)
                RemoveByIndex(found.index);
        }

        // Deletes every item the predicate picks (it is given the item) in one
        // pass over the array, keeping the order of the rest: removing many
        // items one by one moves the rest of the array each time.
        template <typename Pick>
        void RemoveItemsWhere(Pick pick)
        {
            uint32_t kept = 0;
            for (uint32_t index = 0; index < this->count; ++index)
            {
                DictionaryItem<T>* item = this->buffer[index];
                if (pick(static_cast<const DictionaryItem<T>*>(item)))
                    DeleteItem(item);
                else
                    this->buffer[kept++] = item;
            }
            this->count = kept;
        }

        // Deletes every item; releaseBuffer also frees the array, so that the
        // next Add starts growing from 1 again.
        void Clear(bool releaseBuffer)
        {
            for (uint32_t index = 0; index < this->count; ++index)
                DeleteItem(this->buffer[index]);
            this->count = 0;
            if (releaseBuffer)
            {
                std::free(this->buffer);
                this->buffer = nullptr;
                this->bufferSize = 0;
            }
        }

    private:
        static int CompareKeys(const DictionaryItem<T>& first, const DictionaryItem<T>& second)
        {
            return Strings::Compare(first.key, first.keySizeInBytes, second.key, second.keySizeInBytes);
        }

        // Items in rising key order, every one past the last key there is.
        void AppendNewItems(const DictionaryItem<T>* items, uint32_t itemCount)
        {
            std::vector<DictionaryItem<T>*> added(itemCount);
            for (uint32_t index = 0; index < itemCount; ++index)
                added[index] = NewItem(items[index].key, items[index].keySizeInBytes, items[index].value);
            SortedItemArray::InsertSorted(this->buffer, this->bufferSize, this->count, added.data(), itemCount,
                                          [](const DictionaryItem<T>*, const DictionaryItem<T>*) { return false; });
        }

        DictionaryItem<T>* NewItem(const char* key, int32_t keySizeInBytes, const T& value) const
        {
            const char* storedKey = key;
            if (this->copyKeys)
            {
                char* keyCopy = Strings::Create(key, keySizeInBytes);
                BRAXCORE_ASSERT(keyCopy != nullptr);
                storedKey = keyCopy;
            }
            return new DictionaryItem<T>{storedKey, keySizeInBytes, value};
        }

        void DeleteItem(DictionaryItem<T>* item) const
        {
            if (this->copyKeys)
                std::free(const_cast<char*>(item->key));
            delete item;
        }

        void Swap(Dictionary& other) noexcept
        {
            std::swap(this->buffer, other.buffer);
            std::swap(this->bufferSize, other.bufferSize);
            std::swap(this->count, other.count);
            std::swap(this->copyKeys, other.copyKeys);
        }
    };
}
