// Writes the seeds of the definition reader's fuzzer: for each model given,
// the answer the import worker would give for it, the definition built in
// this process as the model library builds it, with a message; and one
// answer without a definition.
//
//   definition_answer_seeds OUTPUT_FOLDER MODEL.dae...

#include "ModelImportSettings.h"
#include "models/format/DefinitionFormat.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // libFuzzer's -max_len of the runs: a longer seed would be cut.
    constexpr std::size_t longestSeed = 1 << 20;

    bool Write(const std::string& path, const BraxEngine::ModelDefinition* definition)
    {
        std::vector<char> bytes;
        BraxEngine::DefinitionFormat::Write(definition, {"ModelLibrary::ProcessNode() - Bone Tail names no node, skipped."},
                                            bytes);
        if (bytes.size() > longestSeed)
            return true;
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: definition_answer_seeds OUTPUT_FOLDER MODEL.dae...\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool written = Write(folder + "/no-definition", nullptr);
    for (int index = 2; index < argc; ++index)
    {
        Assimp::Importer importer;
        const aiScene* scene = BraxEngine::ModelImportSettings::ReadFile(importer, argv[index]);
        std::unique_ptr<BraxEngine::ModelDefinition> definition(
            scene != nullptr ? BraxEngine::DefinitionBuilder::CreateDefinition(scene) : nullptr);
        if (definition == nullptr)
        {
            std::fprintf(stderr, "definition_answer_seeds: %s gives no definition\n", argv[index]);
            return 1;
        }
        std::string name = argv[index];
        name = name.substr(name.find_last_of('/') + 1);
        written = Write(folder + "/" + std::to_string(index - 1) + "-" + name + ".answer", definition.get()) && written;
    }
    return written ? 0 : 1;
}
