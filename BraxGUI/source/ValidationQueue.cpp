#include <BraxGUI/ValidationQueue.h>

namespace BraxGUI
{
    bool ValidationQueue::IsQueued(const ValidateCommand* node) const
    {
        return node->prev != nullptr || node->next != nullptr || this->head == node;
    }

    void ValidationQueue::Remove(ValidateCommand* node)
    {
        if (!IsQueued(node))
            return;
        if (node->prev != nullptr)
            node->prev->next = node->next;
        else
            this->head = node->next;
        if (node->next != nullptr)
            node->next->prev = node->prev;
        else
            this->tail = node->prev;
        node->prev = nullptr;
        node->next = nullptr;
    }

    void ValidationQueue::Enqueue(ValidateCommand* node)
    {
        InsertBefore(node, nullptr);
    }

    void ValidationQueue::InsertBefore(ValidateCommand* node, ValidateCommand* anchor)
    {
        Remove(node);
        if (anchor == nullptr)
        {
            node->prev = this->tail;
            if (this->tail != nullptr)
                this->tail->next = node;
            else
                this->head = node;
            this->tail = node;
            return;
        }
        node->next = anchor;
        node->prev = anchor->prev;
        if (anchor->prev != nullptr)
            anchor->prev->next = node;
        else
            this->head = node;
        anchor->prev = node;
    }
}
