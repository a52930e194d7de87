#include "TemporaryWorkingFolder.h"

#include "models/ImportedNames.h"
#include "models/MessageText.h"

#include <BraxEngine/Log.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace BraxEngine;
using std::string_literals::operator""s;

// What a model load tells the log is bounded whatever the file holds: each
// message is one line of well-formed UTF-8, cut with a mark that counts what
// was left out, and the load's messages in all are bounded as the log writes
// them.

namespace
{
    // The mark's count of the bytes left out; -1 when the text has no mark.
    long LeftOutByMark(const std::string& text)
    {
        const std::string end = " more bytes]";
        const std::size_t at = text.rfind("... [");
        if (at == std::string::npos || text.size() < at + 5 + end.size() ||
            text.compare(text.size() - end.size(), end.size(), end) != 0 || !std::isdigit(text[at + 5]))
            return -1;
        return std::stol(text.substr(at + 5));
    }

    std::string Repeated(const std::string& piece, int times)
    {
        std::string text;
        for (int index = 0; index < times; ++index)
            text += piece;
        return text;
    }

    std::size_t LoggedSizeOf(const std::vector<std::string>& lines)
    {
        std::size_t sum = 0;
        for (const std::string& line : lines)
            sum += LoggedSize(line.c_str());
        return sum;
    }
}

TEST(MessageTextTest, AMessageBecomesOneLineOfWellFormedUTF8)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"plain", "Bone Tail names no node, skipped.", "Bone Tail names no node, skipped."},
        {"line feeds and carriage returns", "a\nb\r\nc\rd\n", "a\\nb\\r\\nc\\rd\\n"},
        {"a line break that would pass for an engine line", "x\nError importing y: z", "x\\nError importing y: z"},
        {"tabs and characters kept", "\tH\xC3\xBC" "fte \xE6\x89\x8B", "\tH\xC3\xBC" "fte \xE6\x89\x8B"},
        {"a byte past what UTF-8 uses", "A\xF8", "A\\xF8"},
        {"a cut sequence", "B\xE2\x82", "B\\xE2\\x82"},
        {"an overlong spelling", "\xC1\x81", "\\xC1\\x81"},
        {"a NUL", "C\0D"s, "C\\x00D"},
        {"a terminal's escape and DEL", "\x1B[2J\x7F", "\\x1B[2J\\x7F"},
        {"the escape spelled out stays", "E\\xF8 \\n", "E\\xF8 \\n"},
        // Controls past ASCII, each byte escaped: a terminal that acts on
        // C1 controls would clear its screen at CSI 2 J, and some viewers
        // break lines at NEL and the separators.
        {"CSI", "F\xC2\x9B" "2J", "F\\xC2\\x9B2J"},
        {"OSC", "\xC2\x9D" "0;title\x07", "\\xC2\\x9D0;title\\x07"},
        {"NEL", "G\xC2\x85H", "G\\xC2\\x85H"},
        {"the first and last C1 controls", "\xC2\x80\xC2\x9F", "\\xC2\\x80\\xC2\\x9F"},
        {"line and paragraph separators", "I\xE2\x80\xA8J\xE2\x80\xA9", "I\\xE2\\x80\\xA8J\\xE2\\x80\\xA9"},
        {"their neighbours kept", "\xC2\xA0\xE2\x80\xA7\xE2\x80\xAA\xC3\x80", "\xC2\xA0\xE2\x80\xA7\xE2\x80\xAA\xC3\x80"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line, MessageText::LogLine(c.text));
        EXPECT_EQ(c.line, MessageText::LogLine(c.line));
    }
}

TEST(MessageTextTest, ALongLineIsCutOnACharacterOrEscapeWithTheCountLeftOut)
{
    const std::string euros = Repeated("\xE2\x82\xAC", 1000);
    struct Case
    {
        const char* name;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"exactly 1 KB", std::string(1024, 'a'), false},
        {"one byte more", std::string(1025, 'a'), true},
        {"512 line feeds, 1 KB as written", std::string(512, '\n'), false},
        {"513 line feeds", std::string(513, '\n'), true},
        {"three million bytes", std::string(3000000, 'x'), true},
        // Characters of three bytes, shifted so that the cut falls on each
        // of their bytes in turn.
        {"three-byte characters", euros, true},
        {"shifted by one", "a" + euros, true},
        {"shifted by two", "ab" + euros, true},
        // Every byte written as four, shifted against the cut.
        {"continuation bytes only", std::string(5000, '\x80'), true},
        {"shifted by one, bad bytes", "a" + std::string(5000, '\xFF'), true},
        {"shifted by two, carriage returns", "ab" + std::string(5000, '\r'), true},
        // Characters written as two and three escapes, shifted against the cut.
        {"C1 controls", Repeated("\xC2\x9B", 1000), true},
        {"shifted by one, C1 controls", "a" + Repeated("\xC2\x85", 1000), true},
        {"shifted by two, line separators", "ab" + Repeated("\xE2\x80\xA8", 1000), true},
        {"shifted by three, paragraph separators", "abc" + Repeated("\xE2\x80\xA9", 1000), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string line = MessageText::LogLine(c.text);
        EXPECT_LE(line.size(), 1024u);
        EXPECT_EQ(line, MessageText::LogLine(line));
        if (!c.cut)
        {
            EXPECT_EQ(-1, LeftOutByMark(line));
            continue;
        }
        const long leftOut = LeftOutByMark(line);
        ASSERT_GT(leftOut, 0) << line;
        const std::size_t kept = c.text.size() - static_cast<std::size_t>(leftOut);
        // The line is the kept start as it is written whole: no character
        // and no escape is split.
        const std::string start = MessageText::LogLine(c.text.substr(0, kept));
        EXPECT_EQ(start + "... [" + std::to_string(leftOut) + " more bytes]", line);
        // Escaped byte by byte, a character cut in two would read the same:
        // in a well-formed text the cut falls where a character starts.
        if (IsWellFormedName(c.text.data(), c.text.size()))
        {
            EXPECT_NE(0x80, static_cast<unsigned char>(c.text[kept]) & 0xC0) << "cut inside a character at " << kept;
        }
        // Nearly all the room goes to the text.
        EXPECT_GE(start.size(), 1024u - 32);
    }
}

// A load adds at most 1 MB to the log as the log writes it, in either format
// and on standard output alone: an XHTML row writes a tab as 24 bytes and a
// space as 6. Those past it are counted in one closing message, and little
// room is left unused.
TEST(MessageTextTest, TheMessagesOfOneLoadAreBoundedAsTheLogWritesThem)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"none", {}},
        {"a few short ones", {"first", "", "third"}},
        {"a thousand of 1 KB", std::vector<std::string>(1000, std::string(1024, 'm'))},
        {"a thousand of 2,141 bytes, each cut to 1 KB", std::vector<std::string>(1000, std::string(2141, 'n'))},
        {"two thousand of 1 KB", std::vector<std::string>(2000, std::string(1024, 'm'))},
        {"600,000 of one byte", std::vector<std::string>(600000, "x")},
        {"a thousand of 1,000 tabs", std::vector<std::string>(1000, std::string(1000, '\t'))},
        {"a thousand of 1,000 spaces", std::vector<std::string>(1000, std::string(1000, ' '))},
        {"a thousand of 1,000 line feeds", std::vector<std::string>(1000, std::string(1000, '\n'))},
    };
    TemporaryWorkingFolder folder;
    for (const char* log : {"", "engine.txt", "engine.html"})
    {
        SCOPED_TRACE(*log != '\0' ? log : "standard output alone");
        StartLogging(*log != '\0' ? log : nullptr);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<std::string> messages = c.messages;
            MessageText::Bound(messages, LoggedSize);
            EXPECT_LE(LoggedSizeOf(messages), 1048576u);
            const bool allKept = messages.size() == c.messages.size();
            const std::size_t kept = allKept ? messages.size() : messages.size() - 1;
            ASSERT_LE(kept, c.messages.size());
            for (std::size_t index = 0; index < kept; ++index)
                ASSERT_EQ(MessageText::LogLine(c.messages[index]), messages[index]) << index;
            if (allKept)
                continue;
            // The first left out did not fit, but for the digits the
            // closing message's counts might have had.
            const std::string next = MessageText::LogLine(c.messages[kept]);
            EXPECT_GT(LoggedSizeOf(messages) + LoggedSize(next.c_str()) + 64, 1048576u);
            const std::size_t leftOut = c.messages.size() - kept;
            EXPECT_EQ("ModelLibrary::LoadFromFile() - " + std::to_string(leftOut) + " further messages of " +
                          std::to_string(leftOut * c.messages.back().size()) +
                          " bytes in all left out: one load writes at most 1048576 bytes of messages into the log.",
                      messages.back());
        }
        StopLogging();
    }
}
