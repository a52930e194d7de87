#pragma once

struct real_pcre;

namespace BraxCore
{
    // One compiled PCRE pattern: case-sensitive, default character tables.
    // A pattern that does not compile is posted as an error and leaves an empty
    // Regex, which matches nothing.
    class Regex
    {
    public:
        explicit Regex(const char* pattern);
        ~Regex();

        Regex(const Regex&) = delete;
        Regex& operator=(const Regex&) = delete;

        // True only when the first match PCRE finds from the start covers the
        // whole text: 'a|ab' does not match "ab". A partial match is no match.
        bool Match(const char* text) const;

        real_pcre* compiled;
        int captureCount;    // groups of the pattern; the output vector needs room for them
    };
}
