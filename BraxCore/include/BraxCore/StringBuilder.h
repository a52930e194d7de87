#pragma once

#include <cstdint>

namespace BraxCore
{
    // One referenced range of text; the builder owns the node, never the text.
    struct StringBuilderNode
    {
        const char* start;
        const char* end;
        StringBuilderNode* prev;
        StringBuilderNode* next;
    };

    // Joins ranges of other texts with a single copy each. Append only records
    // a range, so every range's text must stay alive and unchanged for as long
    // as the builder may concatenate it.
    class StringBuilder
    {
    public:
        StringBuilder();
        StringBuilder(const StringBuilder& other);
        StringBuilder& operator=(const StringBuilder& other);
        ~StringBuilder();

        // Adds the range of size bytes (-1: up to the NUL) at the end and returns
        // its node; a null text adds nothing and returns null.
        StringBuilderNode* Append(const char* text, std::int32_t size = -1);

        // Unlinks and deletes the node; its text is not touched. Null does nothing.
        void Remove(StringBuilderNode* node);

        // Deletes every node and the cached concatenation.
        void Clear();

        // Replaces this builder's ranges with the other's (the same texts).
        void Assign(const StringBuilder& other);

        // The concatenation, rebuilt on every call; valid until the next c_str,
        // Clear or the destructor. Null when it cannot be allocated.
        const char* c_str();

        // The concatenation in a new allocation that the caller frees with free.
        // Null when it cannot be allocated.
        char* CreateString() const;

        StringBuilderNode* root;
        StringBuilderNode* last;
        std::uint32_t lengthInTs;
        char* cachedString;
    };
}
