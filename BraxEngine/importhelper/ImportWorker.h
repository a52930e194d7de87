#pragma once

#include "import/ImportProtocol.h"

#include <string>

namespace BraxEngine
{
    // Runs in a fresh fork of the helper: bounds the process by the request,
    // imports the file as the engine would, and writes the result to output.
    // Never returns: the process exits with 0 once the whole result is
    // written, with an ImportProtocol::ExitCode otherwise.
    // Imports a small document once, so that what the importer sets up on
    // its first use is done before the helper forks: each worker would
    // otherwise build its readers, bind the library's symbols and fill its
    // allocator anew.
    void WarmUpImporter();

    [[noreturn]] void RunImportWorker(const ImportProtocol::Request& request, const std::string& path, int output);
}
