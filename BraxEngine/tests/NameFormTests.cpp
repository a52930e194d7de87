#include "models/ImportedNames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace BraxEngine;

// The reader takes a bone's name only as the build writes names: a form is
// the name it stands for, written again by the build, byte for byte.

namespace
{
    int UpperHex(char digit)
    {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        return digit >= 'A' && digit <= 'F' ? digit - 'A' + 10 : -1;
    }

    // Whether the text is a form by its plainest reading: the bytes its
    // escapes stand for, written again, give the text.
    bool WrittenAgainIsTheText(const std::string& text)
    {
        std::string bytes;
        for (size_t at = 0; at < text.size();)
        {
            if (text[at] != '\\')
            {
                bytes += text[at++];
                continue;
            }
            if (at + 1 < text.size() && text[at + 1] == '\\')
            {
                bytes += '\\';
                at += 2;
                continue;
            }
            if (at + 3 >= text.size() || text[at + 1] != 'x' || UpperHex(text[at + 2]) < 0 ||
                UpperHex(text[at + 3]) < 0)
                return false;
            bytes += static_cast<char>(UpperHex(text[at + 2]) * 16 + UpperHex(text[at + 3]));
            at += 4;
        }
        return WellFormedName(bytes.data(), bytes.size()) == text;
    }
}

TEST(NameForm, AFormIsWhatTheBuildWritesForTheNameItStandsFor)
{
    struct Case
    {
        const char* text;
        bool form;
    };
    const Case cases[] = {
        {"Knee", true},
        {"Kn\\\\ee", true},
        {"\\x00\\xFF\\xF8\\x80", true},
        {"\\xC3A", true},                  // a lead byte before a letter starts no sequence
        {"\\xE2\\x82", true},              // a cut sequence
        {"\\xF0\\x9F\\x98 ", true},
        {"\\xED\\xA0\\x80", true},         // a surrogate
        {"\\xC3\\xBC", false},             // written as the character it spells
        {"\\xE2\\x82\\xAC", false},
        {"\\xF0\\x9F\\x98\\x80", false},
        {"\\xC3\\x41", false},             // a letter spelled as an escape
        {"\\x5C", false},                  // a backslash spelled as an escape
        {"Kn\\ee", false},
        {"\\xf8", false},
        {"\\xF", false},
        {"\\", false},
        {"\xC3\xBC\\\\\xE2\x82\xAC", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.form, IsNameForm(c.text, std::char_traits<char>::length(c.text)));
        EXPECT_EQ(c.form, WrittenAgainIsTheText(c.text));
    }

    // Texts of random pieces: escapes of the bytes that start, continue or
    // break sequences, doubled and lone backslashes, letters and characters.
    std::mt19937 random(78);
    const char* const pieces[] = {"\\xC3", "\\xA9", "\\xBC", "\\xE2", "\\x82", "\\xAC", "\\xF0", "\\x9F", "\\x98",
                                  "\\x80", "\\xBF", "\\xFF", "\\x00", "\\x41", "\\x5C", "\\xed", "\\\\", "\\",
                                  "x",     "A",     "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (int trial = 0; trial < 50000; ++trial)
    {
        std::string text;
        for (int piece = random() % 7; piece-- > 0;)
            text += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        ASSERT_EQ(WrittenAgainIsTheText(text), IsNameForm(text.data(), text.size())) << testing::PrintToString(text);
    }
}
