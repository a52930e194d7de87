#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace BraxEngine
{
    // How much a model load may tell the log, whatever the file holds: the
    // importer's errors and the build's messages quote names, URIs and text
    // from the file, which may run to megabytes.
    namespace MessageText
    {
        // The most bytes of one message or failure reason, its mark included;
        // a line about a file adds the file's name.
        constexpr std::size_t longest = 1024;

        // The most bytes of messages one load logs in all, each line's end
        // included.
        constexpr std::size_t mostPerLoad = std::size_t(1) << 20;

        // The text itself when it is no longer than `longest`; otherwise its
        // start, cut where a UTF-8 character starts, followed by a mark that
        // counts the bytes left out, in `longest` bytes at most.
        std::string Cut(const std::string& text);

        // Cuts each message, and keeps them in order while they fit in what
        // one load logs, with room to spare for the load's own last line;
        // the rest are left out and counted in one closing message.
        void Bound(std::vector<std::string>& messages);
    }
}
