#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace BraxEngine
{
    // How much a model load may tell the log, whatever the file holds: the
    // importer's errors and the build's messages quote names, URIs and text
    // from the file, which may run to megabytes, hold any bytes, and break
    // lines where a reader would take the rest for a line of the engine's.
    namespace MessageText
    {
        // The most bytes of one message or failure reason, its mark included;
        // a line about a file adds the file's name.
        constexpr std::size_t longest = 1024;

        // The most bytes one load's messages add to the log, as the log writes
        // them, the closing message included.
        constexpr std::size_t mostPerLoad = std::size_t(1) << 20;

        // The text as one line of well-formed UTF-8 of at most `longest`
        // bytes: a line feed is written \n, a carriage return \r; any other
        // control character but the tab (C0, DEL and C1) and the line and
        // paragraph separators U+2028 and U+2029, \xHH for each of their
        // bytes; and any byte that is not part of well-formed UTF-8, \xHH.
        // A longer line keeps its start, cut where a character or such a
        // spelling of one starts, followed by a mark that counts the text's
        // bytes left out. A line it made comes back unchanged.
        std::string LogLine(const std::string& text);

        // Makes each message a log line, and keeps them in order while they
        // fit in what one load may add to the log, each costing what
        // loggedSize tells (the log's own measure), with room for a closing
        // message that counts the rest.
        void Bound(std::vector<std::string>& messages, std::size_t (*loggedSize)(const char* line));
    }
}
