#pragma once

#include <BraxCore/Dictionary.h>

#include <unordered_set>

namespace BraxGUI
{
    // Entries of a sorted registry that a deletion has taken out, found by no
    // lookup until they are all taken out of the array in one pass: taking
    // thousands out one by one would move the rest of the array each time.
    template <typename T>
    class UnfiledEntries
    {
    public:
        // The value found, or a null one when its entry is unfiled.
        T Value(const BraxCore::Dictionary<T>& registry, BraxCore::SearchResult found) const
        {
            if (!found.exists)
                return nullptr;
            const BraxCore::DictionaryItem<T>* item = registry.buffer[found.index];
            return this->items.empty() || this->items.count(item) == 0 ? item->value : nullptr;
        }

        void Unfile(const BraxCore::DictionaryItem<T>* item) { this->items.insert(item); }

        // A value filed again under the name takes the entry over.
        void Refile(const BraxCore::DictionaryItem<T>* item) { this->items.erase(item); }

        void TakeOut(BraxCore::Dictionary<T>& registry)
        {
            if (this->items.empty())
                return;
            registry.RemoveItemsWhere(
                [&](const BraxCore::DictionaryItem<T>* item) { return this->items.count(item) != 0; });
            this->items.clear();
        }

        void Clear() { this->items.clear(); }

    private:
        std::unordered_set<const BraxCore::DictionaryItem<T>*> items;
    };
}
