#include "MessageText.h"

#include "FormatText.h"
#include "ImportedNames.h"

#include <algorithm>
#include <limits>

namespace BraxEngine
{
    namespace
    {
        std::string Mark(std::size_t leftOut)
        {
            return FormatText("... [%zu more bytes]", leftOut);
        }

        std::string Closing(std::size_t countLeftOut, std::size_t bytesLeftOut)
        {
            return FormatText("ModelLibrary::LoadFromFile() - %zu further messages of %zu bytes in all left out: one "
                              "load writes at most %zu bytes of messages into the log.",
                              countLeftOut, bytesLeftOut, MessageText::mostPerLoad);
        }

        // Whether the well-formed sequence of `length` bytes is a character
        // that a terminal or a viewer may act on rather than show: the C0
        // controls but the tab, DEL, the C1 controls (U+0080 to U+009F, among
        // them CSI, OSC and NEL) and the line and paragraph separators
        // (U+2028, U+2029).
        bool IsControl(const unsigned char* bytes, std::size_t length)
        {
            switch (length)
            {
            case 1:
                return (bytes[0] < 0x20 && bytes[0] != '\t') || bytes[0] == 0x7F;
            case 2:
                return bytes[0] == 0xC2 && bytes[1] <= 0x9F;
            case 3:
                return bytes[0] == 0xE2 && bytes[1] == 0x80 && (bytes[2] == 0xA8 || bytes[2] == 0xA9);
            default:
                return false;
            }
        }

        // Appends the spelling of what starts at `at`; returns the bytes of
        // the text it stands for. A character's escapes come as one piece,
        // so that a cut never splits them.
        std::size_t AppendPiece(const std::string& text, std::size_t at, std::string& line)
        {
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
            if (bytes[0] == '\n' || bytes[0] == '\r')
            {
                line += bytes[0] == '\n' ? "\\n" : "\\r";
                return 1;
            }
            const std::size_t sequence = WellFormedSequenceLength(text.data() + at, text.size() - at);
            if (sequence == 0)
            {
                // One byte at a time: what follows a bad byte may start a good sequence.
                AppendEscapedByte(bytes[0], line);
                return 1;
            }
            if (!IsControl(bytes, sequence))
            {
                line.append(text, at, sequence);
                return sequence;
            }
            for (std::size_t index = 0; index < sequence; ++index)
                AppendEscapedByte(bytes[index], line);
            return sequence;
        }
    }

    std::string MessageText::LogLine(const std::string& text)
    {
        // The count left out has no more digits than the whole length.
        const std::size_t room = longest - Mark(text.size()).size();
        std::string line;
        line.reserve(std::min(text.size(), longest) + 4);
        std::size_t at = 0;
        std::size_t keptBytes = 0;
        std::size_t keptLength = 0;
        // A text of megabytes is read no further than the line can show.
        while (at < text.size() && line.size() <= longest)
        {
            at += AppendPiece(text, at, line);
            if (line.size() <= room)
            {
                keptBytes = at;
                keptLength = line.size();
            }
        }
        if (at == text.size() && line.size() <= longest)
            return line;
        line.resize(keptLength);
        return line + Mark(text.size() - keptBytes);
    }

    void MessageText::Bound(std::vector<std::string>& messages, std::size_t (*loggedSize)(const char* line))
    {
        // The closing message's counts have no more digits than these.
        const std::size_t most = std::numeric_limits<std::size_t>::max();
        const std::size_t closing = loggedSize(Closing(most, most).c_str());
        const std::size_t room = closing < mostPerLoad ? mostPerLoad - closing : 0;
        std::size_t used = 0;
        std::size_t kept = 0;
        for (; kept < messages.size(); ++kept)
        {
            std::string line = LogLine(messages[kept]);
            const std::size_t cost = loggedSize(line.c_str());
            if (used + cost > room)
                break;
            used += cost;
            messages[kept] = std::move(line);
        }
        if (kept == messages.size())
            return;
        std::size_t bytesLeftOut = 0;
        for (std::size_t index = kept; index < messages.size(); ++index)
            bytesLeftOut += messages[index].size();
        const std::size_t countLeftOut = messages.size() - kept;
        messages.resize(kept);
        messages.push_back(Closing(countLeftOut, bytesLeftOut));
    }
}
