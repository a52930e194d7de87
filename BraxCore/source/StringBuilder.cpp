/*
 * Keeps text as a doubly linked list of nodes, each a start/end range into memory the caller keeps
 * alive, so appending copies no bytes. lengthInTs is the sum of the range lengths; Append and
 * Remove keep it current, so CreateString can size its buffer in one step. c_str joins the ranges
 * into a malloc'd string that the builder owns until the next c_str or Clear.
 */
#include <BraxCore/StringBuilder.h>

#include <cstdlib>
#include <cstring>

namespace BraxCore
{
    StringBuilder::StringBuilder()
        : root(nullptr), last(nullptr), lengthInTs(0), cachedString(nullptr)
    {
    }

    // Delegating first leaves the list empty and the cache null, which Assign's Clear needs before
    // it frees anything.
    StringBuilder::StringBuilder(const StringBuilder& other)
        : StringBuilder()
    {
        this->Assign(other);
    }

    StringBuilder& StringBuilder::operator=(const StringBuilder& other)
    {
        this->Assign(other);
        return *this;
    }

    StringBuilder::~StringBuilder()
    {
        this->Clear();
    }

    StringBuilderNode* StringBuilder::Append(const char* text, std::int32_t size)
    {
        // A null text adds nothing and returns null. A negative size means the text is
        // NUL-terminated and is measured with strlen.
        if (text == nullptr)
            return nullptr;
        if (size < 0)
            size = static_cast<std::int32_t>(std::strlen(text));

        StringBuilderNode* node = new StringBuilderNode{text, text + size, this->last, nullptr};
        if (this->last != nullptr)
            this->last->next = node;
        else
            this->root = node;
        this->last = node;
        this->lengthInTs += static_cast<std::uint32_t>(size);
        return node;
    }

    void StringBuilder::Remove(StringBuilderNode* node)
    {
        if (node == nullptr)
            return;
        if (node->prev != nullptr)
            node->prev->next = node->next;
        else
            this->root = node->next;
        if (node->next != nullptr)
            node->next->prev = node->prev;
        else
            this->last = node->prev;
        // The node must belong to this builder. Its range length is subtracted so that lengthInTs
        // stays the sum of the remaining nodes.
        this->lengthInTs -= static_cast<std::uint32_t>(node->end - node->start);
        delete node;
    }

    void StringBuilder::Clear()
    {
        StringBuilderNode* node = this->root;
        while (node != nullptr)
        {
            StringBuilderNode* next = node->next;
            delete node;
            node = next;
        }
        this->root = nullptr;
        this->last = nullptr;
        this->lengthInTs = 0;
        std::free(this->cachedString);
        this->cachedString = nullptr;
    }

    void StringBuilder::Assign(const StringBuilder& other)
    {
        if (&other == this)
            return;
        this->Clear();
        // Copies the ranges, not the bytes: the copy still points into the texts the other builder
        // was given.
        for (const StringBuilderNode* node = other.root; node != nullptr; node = node->next)
            this->Append(node->start, static_cast<std::int32_t>(node->end - node->start));
    }

    const char* StringBuilder::c_str()
    {
        // Build before freeing: a range may point into the previous cached text.
        char* text = this->CreateString();
        std::free(this->cachedString);
        this->cachedString = text;
        return this->cachedString;
    }

    char* StringBuilder::CreateString() const
    {
        char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(this->lengthInTs) + 1));
        if (text == nullptr)
            return nullptr;
        char* write = text;
        for (const StringBuilderNode* node = this->root; node != nullptr; node = node->next)
        {
            std::size_t length = static_cast<std::size_t>(node->end - node->start);
            if (length > 0)
                std::memcpy(write, node->start, length);
            write += length;
        }
        *write = '\0';
        return text;
    }
}
