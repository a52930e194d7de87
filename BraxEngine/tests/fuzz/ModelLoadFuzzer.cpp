// libFuzzer target of the COLLADA import check. Built twice: alone, where a
// crash, hang or sanitizer report of the check is a finding; and with
// COLLADA_FUZZ_IMPORT, where every file the check accepts is imported as the
// engine imports it, so that whatever the check lets through to take the
// importer down is a finding too.

#include "ColladaFuzzInput.h"

#include "ColladaImportCheck.h"
#include "ModelImportSettings.h"

#if COLLADA_FUZZ_IMPORT
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    // Set to say, for each input run, how it was packed and what the check
    // and the importer made of it: for reproducing a finding, not for fuzzing.
    bool verbose = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    verbose = std::getenv("COLLADA_FUZZ_VERBOSE") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ColladaFuzzInput input;
    const std::string path = input.Write(data, size);
    if (path.empty())
        return 0;

    BraxEngine::ColladaImportCheck check;
    const bool accepted = check.Accepts(path.c_str());
    if (verbose)
    {
        std::fprintf(stderr, "Input: %s, %zu bytes.\n",
                     ColladaFuzzInput::Describe(static_cast<ColladaFuzzInput::Packaging>(data[0] % ColladaFuzzInput::packagingCount)),
                     size - 1);
        std::fprintf(stderr, "Check: %s%s\n", accepted ? "accepted." : "refused: ", check.error.c_str());
    }
    // The engine logs the reason of a refusal as the import's error, and
    // takes any reason for a refusal.
    if (accepted != check.error.empty())
    {
        std::fprintf(stderr, "The check %s with the reason '%s'.\n", accepted ? "accepted" : "refused",
                     check.error.c_str());
        std::abort();
    }

#if COLLADA_FUZZ_IMPORT
    if (accepted)
    {
        Assimp::Importer importer;
        importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, BraxEngine::ModelImportSettings::removedComponents);
        const aiScene* scene = importer.ReadFile(path, BraxEngine::ModelImportSettings::importSteps);
        if (verbose)
        {
            if (scene != nullptr)
                std::fprintf(stderr, "Importer: %u meshes, %u animations.\n", scene->mNumMeshes, scene->mNumAnimations);
            else
                std::fprintf(stderr, "Importer: failed: %s\n", importer.GetErrorString());
        }
    }
#endif
    return 0;
}
