/*
 * Joins a StringBuilder's pieces into one zero-terminated text in a single process-wide buffer
 * kept between calls.
 */
#include "LogComposition.h"

#include <cstdlib>
#include <cstring>

namespace BraxCore
{
    namespace
    {
        struct CompositionBuffer
        {
            char* buffer = nullptr;
            std::size_t capacity = 0;

            ~CompositionBuffer()
            {
                std::free(this->buffer);
                this->buffer = nullptr;
                this->capacity = 0;
            }
        };

        CompositionBuffer composition;
    }

    const char* ComposeLogText(const StringBuilder& parts, std::size_t& length)
    {
        length = parts.lengthInTs;
        // The buffer is replaced only when it is too small. Parts of 20 and 9 bytes need 30 with
        // the terminator, so a buffer of 64 is reused as it is. A failed allocation leaves the
        // capacity at zero, so the next call tries again.
        if (composition.capacity < length + 1)
        {
            std::free(composition.buffer);
            composition.buffer = static_cast<char*>(std::malloc(length + 1));
            composition.capacity = composition.buffer != nullptr ? length + 1 : 0;
            if (composition.buffer == nullptr)
                return nullptr;
        }
        char* cursor = composition.buffer;
        // Each node contributes the bytes from its start to its end.
        for (const StringBuilderNode* node = parts.root; node != nullptr; node = node->next)
        {
            std::memcpy(cursor, node->start, static_cast<std::size_t>(node->end - node->start));
            cursor += node->end - node->start;
        }
        *cursor = '\0';
        return composition.buffer;
    }
}
