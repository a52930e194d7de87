/*
 * A doubly linked list template that owns its ListItem links but not what their values point to.
 * Append links a new item at the tail, Remove unlinks one item and hands it to the caller, and
 * Clear (also run by the destructor) deletes every link. Copy assignment builds a copy and swaps
 * root and last with it, so the old links are deleted with the temporary.
 */
#pragma once

#include <BraxCore/ListItem.h>

#include <utility>

namespace BraxCore
{
    // A doubly linked list. It owns its items but never what their values point to.
    // It keeps no count: users walk it from `root` along `next` (or from `last`
    // along `prev`).
    template <typename T>
    class List
    {
    public:
        ListItem<T>* root;
        ListItem<T>* last;

        List() : root(nullptr), last(nullptr) {}

        List(const List& other) : root(nullptr), last(nullptr)
        {
            for (ListItem<T>* item = other.root; item != nullptr; item = item->next)
                Append(item->value);
        }

        List(List&& other) noexcept : root(other.root), last(other.last)
        {
            other.root = nullptr;
            other.last = nullptr;
        }

        List& operator=(const List& other)
        {
            if (this != &other)
            {
                List copy(other);
                Swap(copy);
            }
            return *this;
        }

        List& operator=(List&& other) noexcept
        {
            if (this != &other)
            {
                List taken(std::move(other));
                Swap(taken);
            }
            return *this;
        }

        virtual ~List() { Clear(); }

        ListItem<T>* Append(const T& value)
        {
            ListItem<T>* item = new ListItem<T>(value);
            item->prev = this->last;
            if (this->last != nullptr)
                this->last->next = item;
            // Only the first Append into an empty list sets root; later ones reach the new item
            // through the old last's next.
            if (this->root == nullptr)
                this->root = item;
            this->last = item;
            return item;
        }

        // Unlinks the item and hands it back; the caller deletes it.
        ListItem<T>* Remove(ListItem<T>* item)
        {
            if (item == nullptr)
                return nullptr;
            // An item without prev is the root, so root moves on to its successor; likewise last
            // moves back when next is null. Removing the only item leaves both null.
            if (item->prev != nullptr)
                item->prev->next = item->next;
            else
                this->root = item->next;
            if (item->next != nullptr)
                item->next->prev = item->prev;
            else
                this->last = item->prev;
            // Cleared so the handed-back item no longer points at its former neighbours.
            item->prev = nullptr;
            item->next = nullptr;
            return item;
        }

        void Clear()
        {
            ListItem<T>* item = this->root;
            while (item != nullptr)
            {
                // Read before the delete, since the link cannot be touched afterwards.
                ListItem<T>* next = item->next;
                delete item;
                item = next;
            }
            this->root = nullptr;
            this->last = nullptr;
        }

    private:
        void Swap(List& other) noexcept
        {
            std::swap(this->root, other.root);
            std::swap(this->last, other.last);
        }
    };
}
