/*
 * Wraps a PCRE pattern that is compiled once, in the constructor; Match then asks whether the
 * whole text matches it. A failed compile is reported through PostError and leaves compiled null,
 * so every later Match answers false. The capture count read after compiling sizes the output
 * vector Match hands to pcre_exec.
 */
#include <BraxCore/Regex.h>

#include <BraxCore/ErrorHandler.h>

#include <pcre.h>

#include <cstring>
#include <vector>

namespace BraxCore
{
    Regex::Regex(const char* pattern)
        : compiled(nullptr), captureCount(0)
    {
        const char* error = nullptr;
        int errorOffset = 0;
        this->compiled = pcre_compile(pattern != nullptr ? pattern : "", 0, &error, &errorOffset, nullptr);
        if (this->compiled == nullptr)
        {
            PostError("Regex::Regex() - Compilation failed at offset %d: %s", errorOffset, error != nullptr ? error : "");
            return;
        }
        if (pcre_fullinfo(this->compiled, nullptr, PCRE_INFO_CAPTURECOUNT, &this->captureCount) != 0)
            this->captureCount = 0;
    }

    Regex::~Regex()
    {
        if (this->compiled != nullptr)
            pcre_free(this->compiled);
    }

    bool Regex::Match(const char* text) const
    {
        if (this->compiled == nullptr || text == nullptr)
            return false;

        // PCRE answers 0 ("vector too small") instead of a match when the
        // output vector has no room for every group, so size it from the pattern.
        std::vector<int> offsets(3 * (static_cast<size_t>(this->captureCount) + 1));
        int length = static_cast<int>(std::strlen(text));
        // PCRE_ANCHORED pins the match to the first byte. The end is checked by hand below.
        int result = pcre_exec(this->compiled, nullptr, text, length, 0, PCRE_ANCHORED | PCRE_PARTIAL_SOFT,
                               offsets.data(), static_cast<int>(offsets.size()));
        // Any negative result (no match, partial match or error) fails. offsets[0] and offsets[1]
        // bound the match, which must cover the whole text: pattern "ab" on "abc" matches 0 to 2
        // and is refused.
        return result >= 1 && offsets[0] == 0 && offsets[1] == length;
    }
}
