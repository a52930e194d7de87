#pragma once

namespace BraxCore
{
    // The message as XHTML text for a log row: '&', '<', '>' and spaces become
    // entities, line ends become "<br />", a tab four "&nbsp;". The result lives
    // in a process-wide buffer until the next call; the caller holds the log
    // lock. Null when memory runs out.
    const char* EscapeLogMessage(const char* message);
}
