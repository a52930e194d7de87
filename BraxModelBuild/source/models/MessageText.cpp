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

        bool IsControl(unsigned char byte)
        {
            return (byte < 0x20 && byte != '\t') || byte == 0x7F;
        }

        // Appends the spelling of what starts at `at`; returns the bytes of
        // the text it stands for.
        std::size_t AppendPiece(const std::string& text, std::size_t at, std::string& line)
        {
            const unsigned char byte = static_cast<unsigned char>(text[at]);
            if (byte == '\n' || byte == '\r')
            {
                line += byte == '\n' ? "\\n" : "\\r";
                return 1;
            }
            const std::size_t sequence = WellFormedSequenceLength(text.data() + at, text.size() - at);
            if (sequence > 0 && !IsControl(byte))
            {
                line.append(text, at, sequence);
                return sequence;
            }
            // One byte at a time: what follows a bad byte may start a good sequence.
            static const char digits[] = "0123456789ABCDEF";
            const char hex[] = {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
            line.append(hex, sizeof(hex));
            return 1;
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
