#pragma once

namespace BraxEngine
{
    // An error from before the engine log exists: written to standard error at
    // once, posted through the core library, and kept until StartLogging
    // writes it to the new log. Once the log exists the core posting alone
    // reaches it.
    void ReportEarlyError(const char* text);

    // An error that leaves the game unable to work (the renderer cannot
    // start, no model can load): posted as every error is, and written to
    // standard error as well, as the early errors are, so that whoever
    // started the game from a terminal or a script sees it there too.
    void PostErrorAlsoToStandardError(const char* text);
}
