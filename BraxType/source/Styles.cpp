/*
 * Keeps style words such as Bold or Italic as a list of separately allocated strings, and compares
 * two such lists. AddStyle folds synonyms, drops words that add no style and skips
 * case-insensitive duplicates. AddStyles splits a text with the tokenizer and feeds each word to
 * AddStyle. The words are owned through these functions: ClearStyles frees them, and CopyStyles
 * rebuilds the destination from the source's words.
 */
#include <BraxType/Styles.h>

#include <BraxCore/Strings.h>
#include <BraxCore/Tokenizer.h>

#include <cstdlib>
#include <vector>

namespace BraxType
{
    namespace
    {
        std::int32_t WordSize(const BraxCore::StringBuilderNode* node)
        {
            return static_cast<std::int32_t>(node->end - node->start);
        }

        bool IsWord(const char* text, std::int32_t size, const char* word)
        {
            return BraxCore::Strings::EqualsIgnoreCase(text, size, word, -1);
        }
    }

    void AddStyle(StyleList& styles, const char* text, std::int32_t size)
    {
        if (text == nullptr)
            return;

        // Demi and Oblique become Bold and Italic before the duplicate check, so "Demi Bold"
        // stores a single Bold. The replacement is a whole literal, so its size is -1, as IsWord
        // passes its own literal.
        if (IsWord(text, size, "Demi"))
        {
            text = "Bold";
            size = -1;
        }
        else if (IsWord(text, size, "Oblique"))
        {
            text = "Italic";
            size = -1;
        }
        else if (IsWord(text, size, "Regular") || IsWord(text, size, "Book") || IsWord(text, size, "Medium"))
        {
            return;
        }

        for (const BraxCore::StringBuilderNode* node = styles.root; node != nullptr; node = node->next)
        {
            if (BraxCore::Strings::EqualsIgnoreCase(node->start, WordSize(node), text, size))
                return;
        }

        char* word = BraxCore::Strings::Create(text, size);
        if (word == nullptr)
            return;
        // The copy is freed when the list does not take it.
        if (styles.Append(word) == nullptr)
            std::free(word);
    }

    void AddStyles(StyleList& styles, const char* text)
    {
        if (text == nullptr)
            return;
        for (BraxCore::Strings::Tokenizer words(text); words.start != nullptr; words.Next())
            AddStyle(styles, words.start, static_cast<std::int32_t>(words.end - words.start));
    }

    void ClearStyles(StyleList& styles)
    {
        while (styles.root != nullptr)
        {
            // The builder only refers to the words; they are ours to free.
            char* word = const_cast<char*>(styles.root->start);
            styles.Remove(styles.root);
            std::free(word);
        }
    }

    void CopyStyles(StyleList& destination, const StyleList& source)
    {
        // Copying a list onto itself would clear the source before reading it.
        if (&destination == &source)
            return;
        ClearStyles(destination);
        // Each word passes through AddStyles again, so it is folded and de-duplicated as if it
        // were added anew.
        for (const BraxCore::StringBuilderNode* node = source.root; node != nullptr; node = node->next)
            AddStyles(destination, node->start);
    }

    // Each word of a takes the first equal word of b not yet taken. A pair scores +75, and each
    // word of a without a partner and each word of b left over scores -75. exact stays true only
    // when every word has a partner. Example: a = Bold Italic and b = Bold give 75 − 75 = 0, not
    // exact.
    std::int32_t GetStyleScore(const StyleList& a, const StyleList& b, bool& exact)
    {
        exact = true;
        std::int32_t score = 0;

        std::vector<const BraxCore::StringBuilderNode*> unmatched;
        for (const BraxCore::StringBuilderNode* node = b.root; node != nullptr; node = node->next)
            unmatched.push_back(node);

        for (const BraxCore::StringBuilderNode* word = a.root; word != nullptr; word = word->next)
        {
            bool found = false;
            for (auto partner = unmatched.begin(); partner != unmatched.end(); ++partner)
            {
                if (WordSize(*partner) == WordSize(word)
                    && BraxCore::Strings::EqualsIgnoreCase(word->start, WordSize(word), (*partner)->start, WordSize(*partner)))
                {
                    // Erasing the partner means a word repeated in a needs a repeated word in b.
                    unmatched.erase(partner);
                    found = true;
                    break;
                }
            }
            if (found)
            {
                score += 75;
            }
            else
            {
                score -= 75;
                exact = false;
            }
        }

        if (!unmatched.empty())
        {
            score -= 75 * static_cast<std::int32_t>(unmatched.size());
            exact = false;
        }
        return score;
    }
}
