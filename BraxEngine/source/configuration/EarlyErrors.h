#pragma once

namespace BraxEngine
{
    // An error from before the engine log exists: written to standard error at
    // once, posted through the core library, and kept until StartLogging
    // writes it to the new log. Once the log exists the core posting alone
    // reaches it.
    void ReportEarlyError(const char* text);
}
