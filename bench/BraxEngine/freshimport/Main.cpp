// Loads one model file as the first thing a new process does, and writes the
// microseconds the load took to standard output, so that a benchmark can set
// a load in a fresh process (its heap untouched, the helper not yet running)
// beside the loads of a warm one. The engine's messages go to standard error
// instead, where they cannot be taken for the figure.
//
//   BraxEngine_fresh_import in-process|child|worker <file>
//
// in-process: the importer in this process, then the definition and a model;
// child: ModelLibrary::LoadFromFile, which starts the helper first;
// worker: what the helper's worker does, in this process: the importer, then
// the definition written out as the worker's answer (under /usr/bin/time,
// the worker's processor time and peak).
// The process ends at once after the load: a game keeps what it loaded, and
// freeing it would be timed as part of the process by the benchmark.

#include "InProcessImport.h"

#include "models/format/DefinitionFormat.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/ModelLibrary.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "in-process") != 0 && std::strcmp(argv[1], "child") != 0 &&
                      std::strcmp(argv[1], "worker") != 0))
    {
        std::fprintf(stderr, "usage: %s in-process|child|worker <file>\n", argv[0]);
        return 2;
    }
    std::FILE* figure = fdopen(dup(STDOUT_FILENO), "w");
    if (figure == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;

    const bool inProcess = std::strcmp(argv[1], "in-process") == 0;
    const auto start = std::chrono::steady_clock::now();
    bool loaded;
    if (std::strcmp(argv[1], "worker") == 0)
    {
        Assimp::Importer importer;
        const aiScene* scene = BraxEngine::ModelImportSettings::ReadFile(importer, argv[2]);
        loaded = scene != nullptr;
        if (loaded)
        {
            std::vector<char> answer;
            BraxEngine::DefinitionFormat::Write(BraxEngine::DefinitionBuilder::CreateDefinition(scene), {}, answer);
            std::fprintf(stderr, "answer: %zu bytes\n", answer.size());
        }
    }
    else if (inProcess)
    {
        const InProcessModel imported = ImportInProcess(argv[2]);
        loaded = imported.model != nullptr;
        if (!loaded)
            std::fprintf(stderr, "Error importing %s: %s\n", argv[2], imported.error.c_str());
    }
    else
        loaded = BraxEngine::ModelLibrary::LoadFromFile(argv[2]) != nullptr;
    const auto end = std::chrono::steady_clock::now();
    if (!loaded)
        _exit(1);

    const long long microseconds = std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
    const bool written = std::fprintf(figure, "%lld\n", microseconds) > 0 && std::fflush(figure) == 0;
    // No destructor runs: the helper ends by itself when this end of its
    // socket closes with the process.
    _exit(written ? 0 : 1);
}
