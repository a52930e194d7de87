#pragma once

namespace BraxEngine
{
    // Opens /dev/null on each of standard input, output and error that the
    // process was started without, so that no file, socket or connection the
    // engine opens takes their numbers: what is printed would go into it.
    void OpenClosedStandardStreams();
}
