/*
 * Linear lookup and removal of values in a BraxCore list, comparing each item's value with the
 * type's == operator.
 */
#pragma once

#include <BraxCore/List.h>

namespace BraxGUI
{
    template <typename T>
    BraxCore::ListItem<T>* FindItem(const BraxCore::List<T>& list, const T& value)
    {
        for (BraxCore::ListItem<T>* item = list.root; item != nullptr; item = item->next)
        {
            if (item->value == value)
                return item;
        }
        return nullptr;
    }

    // Removes the first item holding the value, when there is one.
    template <typename T>
    void RemoveValue(BraxCore::List<T>& list, const T& value)
    {
        BraxCore::ListItem<T>* item = FindItem(list, value);
        // List::Remove unlinks the item and returns it, and this function deletes it.
        if (item != nullptr)
            delete list.Remove(item);
    }
}
