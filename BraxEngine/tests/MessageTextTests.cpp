#include "models/MessageText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <numeric>
#include <string>
#include <vector>

using namespace BraxEngine;

// What a model load tells the log is bounded whatever the file holds: each
// message is cut with a mark that counts what was left out, and the load's
// messages in all are bounded too.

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

    // Each message a line, with its end.
    std::size_t LoggedSize(const std::vector<std::string>& messages)
    {
        return std::accumulate(messages.begin(), messages.end(), std::size_t(0),
                               [](std::size_t sum, const std::string& message) { return sum + message.size() + 1; });
    }
}

TEST(MessageTextTest, AMessageIsCutOnACharacterBoundaryWithTheCountLeftOut)
{
    const std::string euro = "\xE2\x82\xAC";
    std::string euros;
    for (int index = 0; index < 1000; ++index)
        euros += euro;
    struct Case
    {
        const char* name;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"short", "ModelLibrary::ProcessNode() - Bone Tail names no node, skipped.", false},
        {"exactly 1 KB", std::string(1024, 'a'), false},
        {"one byte more", std::string(1025, 'a'), true},
        {"three million bytes", std::string(3000000, 'x'), true},
        // Characters of three bytes, shifted so that the cut falls on each
        // of their bytes in turn.
        {"three-byte characters", euros, true},
        {"shifted by one", "a" + euros, true},
        {"shifted by two", "ab" + euros, true},
        // Not UTF-8 at all: the cut does not wander back through it.
        {"continuation bytes only", std::string(5000, '\x80'), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string cut = MessageText::Cut(c.text);
        EXPECT_LE(cut.size(), 1024u);
        if (!c.cut)
        {
            EXPECT_EQ(c.text, cut);
            continue;
        }
        const long leftOut = LeftOutByMark(cut);
        ASSERT_GT(leftOut, 0) << cut;
        const std::size_t kept = c.text.size() - static_cast<std::size_t>(leftOut);
        EXPECT_EQ(c.text.substr(0, kept) + "... [" + std::to_string(leftOut) + " more bytes]", cut);
        // Nearly all the room goes to the text.
        EXPECT_GE(kept, 1024u - 32);
        if (c.text.find(euro) != std::string::npos)
            EXPECT_NE(0x80, static_cast<unsigned char>(c.text[kept]) & 0xC0) << "cut within a character at " << kept;
    }
}

// A load logs at most 1 MB of messages, each line's end counted: those past
// it are counted in one closing message, and little room is left unused.
TEST(MessageTextTest, TheMessagesOfOneLoadAreBoundedInAll)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> messages;
        bool allKept;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"a few short ones", {"first", "", "third"}, true},
        {"a thousand of 1 KB", std::vector<std::string>(1000, std::string(1024, 'm')), true},
        {"a thousand of 2,141 bytes, each cut to 1 KB", std::vector<std::string>(1000, std::string(2141, 'n')), true},
        {"two thousand of 1 KB", std::vector<std::string>(2000, std::string(1024, 'm')), false},
        {"600,000 of one byte", std::vector<std::string>(600000, "x"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages = c.messages;
        MessageText::Bound(messages);
        EXPECT_LE(LoggedSize(messages), 1048576u);
        const std::size_t kept = c.allKept ? messages.size() : messages.size() - 1;
        ASSERT_LE(kept, c.messages.size());
        for (std::size_t index = 0; index < kept; ++index)
            ASSERT_EQ(MessageText::Cut(c.messages[index]), messages[index]) << index;
        if (c.allKept)
        {
            EXPECT_EQ(c.messages.size(), messages.size());
            continue;
        }
        EXPECT_GT(LoggedSize(messages), 1048576u - 3 * 1025);
        const std::size_t leftOut = c.messages.size() - kept;
        EXPECT_EQ("ModelLibrary::LoadFromFile() - " + std::to_string(leftOut) + " further messages of " +
                      std::to_string(leftOut * c.messages.back().size()) +
                      " bytes in all left out: one load logs at most 1048576 bytes of messages.",
                  messages.back());
    }
}
