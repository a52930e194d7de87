#include "MessageText.h"

#include "FormatText.h"

namespace BraxEngine
{
    namespace
    {
        std::string Mark(std::size_t leftOut)
        {
            return FormatText("... [%zu more bytes]", leftOut);
        }

        bool ContinuesACharacter(char byte)
        {
            return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
        }

        // The longest character of UTF-8, less its first byte.
        const std::size_t mostContinuationBytes = 3;
    }

    std::string MessageText::Cut(const std::string& text)
    {
        if (text.size() <= longest)
            return text;
        // The count left out has no more digits than the whole length.
        std::size_t kept = longest - Mark(text.size()).size();
        // Text that is not UTF-8 may go on with such bytes for ever.
        for (std::size_t step = 0; step < mostContinuationBytes && kept > 0 && ContinuesACharacter(text[kept]); ++step)
            --kept;
        return text.substr(0, kept) + Mark(text.size() - kept);
    }

    void MessageText::Bound(std::vector<std::string>& messages)
    {
        // The closing message and the load's own last line fit in this.
        const std::size_t room = mostPerLoad - 2 * longest;
        std::size_t used = 0;
        std::size_t kept = 0;
        for (; kept < messages.size(); ++kept)
        {
            std::string cut = Cut(messages[kept]);
            // Each is a line of its own: an empty one costs its end.
            if (used + cut.size() + 1 > room)
                break;
            used += cut.size() + 1;
            messages[kept] = std::move(cut);
        }
        if (kept == messages.size())
            return;
        std::size_t bytesLeftOut = 0;
        for (std::size_t index = kept; index < messages.size(); ++index)
            bytesLeftOut += messages[index].size();
        const std::size_t countLeftOut = messages.size() - kept;
        messages.resize(kept);
        messages.push_back(FormatText("ModelLibrary::LoadFromFile() - %zu further messages of %zu bytes in all left "
                                      "out: one load logs at most %zu bytes of messages.",
                                      countLeftOut, bytesLeftOut, mostPerLoad));
    }
}
