#include "models/MessageText.h"

#include <gtest/gtest.h>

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
        const std::size_t at = text.rfind("... [");
        if (at == std::string::npos || text.compare(text.size() - 12, 12, " more bytes]") != 0)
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
    struct Case
    {
        const char* name;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"short", "ModelLibrary::ProcessNode() - Bone Tail names no node, skipped.", false},
        {"exactly the longest", std::string(MessageText::longest, 'a'), false},
        {"one byte more", std::string(MessageText::longest + 1, 'a'), true},
        {"three million bytes", std::string(3000000, 'x'), true},
        // Every character of three bytes: wherever the cut falls, it is
        // within one character or between two.
        {"three-byte characters", [&] { std::string text; for (int index = 0; index < 1000; ++index) text += euro; return text; }(), true},
        {"shifted by one", "a" + [&] { std::string text; for (int index = 0; index < 1000; ++index) text += euro; return text; }(), true},
        {"shifted by two", "ab" + [&] { std::string text; for (int index = 0; index < 1000; ++index) text += euro; return text; }(), true},
        // Not UTF-8 at all: the cut does not wander back through it.
        {"continuation bytes only", std::string(5000, '\x80'), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string cut = MessageText::Cut(c.text);
        EXPECT_LE(cut.size(), MessageText::longest);
        if (!c.cut)
        {
            EXPECT_EQ(c.text, cut);
            continue;
        }
        const long leftOut = LeftOutByMark(cut);
        ASSERT_GT(leftOut, 0) << cut;
        const std::size_t kept = c.text.size() - static_cast<std::size_t>(leftOut);
        EXPECT_EQ(c.text.substr(0, kept), cut.substr(0, kept));
        // Nearly all the room goes to the text.
        EXPECT_GE(kept, MessageText::longest - 32);
        if (c.text.find(euro) != std::string::npos)
            EXPECT_NE(0x80, static_cast<unsigned char>(c.text[kept]) & 0xC0) << "cut within a character at " << kept;
    }
}

TEST(MessageTextTest, TheMessagesOfOneLoadAreBoundedInAll)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> messages;
        std::size_t kept;  // the messages kept as they were or cut, before any closing message
    };
    const std::size_t room = MessageText::mostPerLoad - 2 * MessageText::longest;
    const Case cases[] = {
        {"none", {}, 0},
        {"a few short ones", {"first", "", "third"}, 3},
        {"a thousand of the longest", std::vector<std::string>(1000, std::string(MessageText::longest, 'm')), 1000},
        {"a thousand of 2,141 bytes", std::vector<std::string>(1000, std::string(2141, 'n')), 1000},
        {"two thousand of the longest", std::vector<std::string>(2000, std::string(MessageText::longest, 'm')),
         room / (MessageText::longest + 1)},
        // Each line costs its end, even when it says nothing.
        {"two million empty ones", std::vector<std::string>(2000000), room},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages = c.messages;
        MessageText::Bound(messages);
        EXPECT_LE(LoggedSize(messages), MessageText::mostPerLoad);
        ASSERT_GE(messages.size(), c.kept);
        for (std::size_t index = 0; index < c.kept; ++index)
            ASSERT_EQ(MessageText::Cut(c.messages[index]), messages[index]) << index;
        if (c.kept == c.messages.size())
        {
            EXPECT_EQ(c.kept, messages.size());
            continue;
        }
        ASSERT_EQ(c.kept + 1, messages.size());
        const std::size_t leftOut = c.messages.size() - c.kept;
        EXPECT_EQ("ModelLibrary::LoadFromFile() - " + std::to_string(leftOut) + " further messages of " +
                      std::to_string(leftOut * c.messages.back().size()) +
                      " bytes in all left out: one load logs at most 1048576 bytes of messages.",
                  messages.back());
    }
}
