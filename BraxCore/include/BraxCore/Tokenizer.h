#pragma once

#include <cstdint>

namespace BraxCore
{
    namespace Strings
    {
        // Splits a text into tokens at delimiter code points without copying.
        // Runs of delimiters collapse, leading and trailing delimiters give
        // nothing, and no token is empty. The text and the delimiter text must
        // outlive the tokenizer.
        //
        //     for (Strings::Tokenizer t(text, -1, "/"); t.start || t.end; t.Next())
        //         use the bytes from t.start up to t.end
        class Tokenizer
        {
        public:
            // Advances to the first token when the text is not null.
            Tokenizer(const char* text, std::int32_t size = -1, const char* delimiters = nullptr);

            void Next();

            const char* start;         // first byte of the current token; null when there is none
            const char* end;           // one past its last byte; null when finished
            bool nullTerminated;       // the text came with size -1
            std::int32_t remaining;    // bytes left from end in a sized text; negative when NUL-terminated
            const char* delimiters;    // NUL-terminated set of delimiter code points; null means white space
        };
    }
}
