/*
 * Escapes a message for an HTML table cell by running it through a fixed list of text replacements
 * in order. Each replacement reads the previous result and writes into the other of two shared
 * buffers, so only two buffers exist whatever the number of steps. The returned text is
 * overwritten by the next call, and the caller's log lock serializes use of the buffers.
 */
#include "LogEscaping.h"

#include <cstdlib>
#include <cstring>

namespace BraxCore
{
    namespace
    {
        struct Replacement
        {
            const char* search;
            const char* replacement;
        };

        // '&' goes first so that the entities the later steps write stay intact.
        // A carriage return before a line feed stays in front of its "<br />".
        const Replacement replacements[] = {
            {"&", "&amp;"},
            {"<", "&lt;"},
            {">", "&gt;"},
            {" ", "&nbsp;"},
            {"\n\r", "<br />"},
            {"\n", "<br />"},
            {"\t", "&nbsp;&nbsp;&nbsp;&nbsp;"},
        };

        // Each step writes into the buffer that does not hold the current text,
        // then makes it current; both only grow and are reused by every message.
        struct EscapingBuffers
        {
            char* buffers[2] = {nullptr, nullptr};
            size_t capacities[2] = {0, 0};
            int current = 0;

            ~EscapingBuffers()
            {
                for (int index = 0; index < 2; ++index)
                {
                    std::free(this->buffers[index]);
                    this->buffers[index] = nullptr;
                    this->capacities[index] = 0;
                }
            }

            // Replaces the buffer only when it is too small. Its old content is lost then, which
            // does no harm because the target never holds the text being read. Returns null when
            // memory runs out.
            char* Reserve(int index, size_t size)
            {
                if (this->capacities[index] < size)
                {
                    std::free(this->buffers[index]);
                    this->buffers[index] = static_cast<char*>(std::malloc(size));
                    this->capacities[index] = this->buffers[index] != nullptr ? size : 0;
                }
                return this->buffers[index];
            }
        };

        EscapingBuffers escaping;

        bool Replace(const char* text, const Replacement& step)
        {
            size_t searchLength = std::strlen(step.search);
            size_t replacementLength = std::strlen(step.replacement);
            size_t length = std::strlen(text);
            // Counts the non-overlapping occurrences first, so the output size is known before
            // anything is written.
            size_t occurrences = 0;
            for (const char* found = std::strstr(text, step.search); found != nullptr;
                 found = std::strstr(found + searchLength, step.search))
                ++occurrences;

            int target = 1 - escaping.current;
            // Every replacement is longer than its search text, so the size only grows. For "a<b"
            // with "<" becoming "&lt;", the output needs 3 + 1 × 3 + 1 = 7 bytes.
            char* output = escaping.Reserve(target, length + occurrences * (replacementLength - searchLength) + 1);
            if (output == nullptr)
                return false;
            // Copies the text between matches, then the replacement, and continues after the
            // match. The tail after the last match is copied along with its terminator.
            const char* cursor = text;
            for (const char* found = std::strstr(cursor, step.search); found != nullptr;
                 found = std::strstr(cursor, step.search))
            {
                std::memcpy(output, cursor, static_cast<size_t>(found - cursor));
                output += found - cursor;
                std::memcpy(output, step.replacement, replacementLength);
                output += replacementLength;
                cursor = found + searchLength;
            }
            std::strcpy(output, cursor);
            // The switch happens only after success, so a failed step leaves current pointing at
            // the last complete text.
            escaping.current = target;
            return true;
        }
    }

    const char* EscapeLogMessage(const char* message)
    {
        const char* text = message;
        // The first step reads the caller's message; every later step reads the buffer that the
        // previous step made current.
        for (const Replacement& step : replacements)
        {
            if (!Replace(text, step))
                return nullptr;
            text = escaping.buffers[escaping.current];
        }
        // Null when any step runs out of memory.
        return text;
    }
}
