#pragma once

namespace BraxCore
{
    // One link of a BraxCore::List, allocated with new by the list and deleted by
    // the list's Clear or, after Remove, by the caller.
    template <typename T>
    struct ListItem
    {
        T value;
        ListItem* prev;
        ListItem* next;

        explicit ListItem(const T& value) : value(value), prev(nullptr), next(nullptr) {}
    };
}
