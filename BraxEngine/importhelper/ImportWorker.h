#pragma once

#include "import/ImportProtocol.h"

#include <string>

namespace BraxEngine
{
    // Makes the importer that every worker uses and imports a small document
    // with it, so that what the importer sets up on its first use (its
    // readers, the library's symbols, its allocator's pools) is done once,
    // before the helper forks.
    void PrepareImporter();

    // The request's bounds lowered to the hard limits that this process
    // inherited, which a worker could not raise: what a worker really runs
    // under, and what the engine names when a worker passes it.
    ImportProtocol::Bounds BoundsWithinInheritedLimits(const ImportProtocol::Request& request);

    // A request and its path as the engine, or the helper, writes them. False
    // at the end of the stream or at a request that asks for nothing sensible.
    bool ReadImportRequest(int descriptor, ImportProtocol::Request& request, std::string& path);

    // Runs in a fork of the helper made before its file is asked for: warms
    // the importer's pages while it waits, reads its one request from
    // requests, bounds the process by it, imports the file as the engine
    // would, builds its definition, and writes the result to output. Never returns: the process
    // exits with 0 once the whole result is written, or when no request
    // comes, and with an ImportProtocol::ExitCode otherwise.
    [[noreturn]] void RunImportWorker(int requests, int output);
}
