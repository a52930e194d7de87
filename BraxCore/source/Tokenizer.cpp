/*
 * Walks a text one token at a time. Start and end bracket the current token, and each Next skips
 * delimiters from the previous end, then scans to the next delimiter. A negative size marks a
 * NUL-terminated text. Otherwise remaining counts the unread characters from end onward.
 */
#include <BraxCore/Tokenizer.h>

#include <BraxCore/Strings.h>

#include <cstring>

namespace BraxCore
{
    namespace Strings
    {
        Tokenizer::Tokenizer(const char* text, std::int32_t size, const char* delimiters)
            : start(text), end(text), nullTerminated(size < 0), remaining(size), delimiters(delimiters)
        {
            // With a null text, start and end both stay null, which Next treats as finished, so no
            // first token is read.
            if (text != nullptr)
                this->Next();
        }

        void Tokenizer::Next()
        {
            if (this->start == nullptr && this->end == nullptr)
                return;

            this->start = FindFirstNotOf(this->end, this->remaining, this->delimiters);
            // No token left: both pointers go null, so every later Next returns at once and the
            // caller sees an empty, finished tokenizer.
            if (this->start == nullptr)
            {
                this->end = nullptr;
                return;
            }
            // A NUL-terminated text keeps its negative counter: only a sized text counts down.
            if (!this->nullTerminated)
                this->remaining -= static_cast<std::int32_t>(this->start - this->end);

            this->end = FindFirstOf(this->start, this->remaining, this->delimiters);
            if (this->end != nullptr)
            {
                if (!this->nullTerminated)
                    this->remaining -= static_cast<std::int32_t>(this->end - this->start);
                return;
            }

            // No delimiter follows: the token runs to the end of the text.
            if (this->nullTerminated)
                this->end = this->start + std::strlen(this->start);
            else
            {
                this->end = this->start + this->remaining;
                this->remaining = 0;
            }
        }
    }
}
