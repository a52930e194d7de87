#pragma once

#include <BraxCore/StringBuilder.h>

#include <cstdint>

// Style words ("Bold", "Italic") of a font request or a cached font file.
// A style list is a string builder used as an ordered list of words: each range
// is one word, a NUL-terminated malloc copy owned by the list. Words are
// normalised on the way in so that lists can be scored against each other.

namespace BraxType
{
    using StyleList = BraxCore::StringBuilder;

    // Adds one word of size bytes (-1: NUL-terminated). "Demi" becomes "Bold",
    // "Oblique" becomes "Italic"; "Regular", "Book" and "Medium" and words
    // already present (ignoring case) add nothing. A word keeps the case in
    // which it first arrived.
    void AddStyle(StyleList& styles, const char* text, std::int32_t size = -1);

    // Adds every white-space separated word of a NUL-terminated text; null adds nothing.
    void AddStyles(StyleList& styles, const char* text);

    // Frees every word and leaves the list empty.
    void ClearStyles(StyleList& styles);

    // Replaces the destination's words by the source's, split and normalised
    // again: a stored word holding white space becomes several words.
    void CopyStyles(StyleList& destination, const StyleList& source);

    // 75 for every word that has a partner of the same length equal ignoring
    // case in the other list (each word pairs once), -75 for every word on
    // either side without one. exact is true when every word has a partner.
    std::int32_t GetStyleScore(const StyleList& a, const StyleList& b, bool& exact);
}
