// Writes the seeds of the formats that give an input the whole scene: the
// importer's binary format and DirectX text, each of every model given and of
// scenes made here in the shapes whose cost the engine counts (a mesh named
// by many nodes, nested, skinned, empty meshes, transforms that are not
// finite). Each file starts with the fuzzer's packaging byte of its format.
//
//   exported_model_seeds OUTPUT_FOLDER MODEL.dae...

#include "ColladaFuzzInput.h"
#include "SceneShapes.h"

#include <assimp/Importer.hpp>

#include <cmath>
#include <cstdio>

namespace
{
    // libFuzzer's -max_len of the runs: a longer seed would be cut.
    constexpr std::size_t longestSeed = 131072;

    bool Write(const std::string& folder, const std::string& name, int packaging, const std::string& bytes)
    {
        if (bytes.empty() || bytes.size() + 1 > longestSeed)
            return true;
        std::ofstream out(folder + "/" + std::to_string(packaging) + "-" + name, std::ios::binary);
        out << static_cast<char>(packaging) << bytes;
        return static_cast<bool>(out);
    }

    // The scene in the binary format, plain and deflated, and as DirectX
    // text; a format whose exporter refuses the scene is left out.
    bool Export(const aiScene* scene, const std::string& folder, const std::string& name)
    {
        const std::string temporary = folder + "/.export";
        bool written = Write(folder, name + ".assbin", ColladaFuzzInput::Assbin,
                             SceneShapes::Assbin(scene, temporary, false)) &&
                       Write(folder, name + "-deflated.assbin", ColladaFuzzInput::Assbin,
                             SceneShapes::Assbin(scene, temporary, true));
        Assimp::Exporter exporter;
        if (exporter.Export(scene, "x", temporary) == AI_SUCCESS)
        {
            std::ifstream in(temporary, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            written = written && Write(folder, name + ".x", ColladaFuzzInput::DirectX, bytes);
        }
        std::remove(temporary.c_str());
        return written;
    }
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: exported_model_seeds OUTPUT_FOLDER MODEL.dae...\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int index = 2; index < argc; ++index)
    {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(argv[index], 0);
        std::string name = argv[index];
        name = name.substr(name.find_last_of('/') + 1);
        if (scene == nullptr)
        {
            std::fprintf(stderr, "exported_model_seeds: %s: %s\n", name.c_str(), importer.GetErrorString());
            continue;
        }
        if (!Export(scene, folder, name))
            return 1;
    }

    using namespace SceneShapes;
    std::vector<aiMesh*> empties;
    std::vector<unsigned int> all;
    for (unsigned int index = 0; index < 200; ++index)
    {
        empties.push_back(Strip(0));
        all.push_back(index);
    }
    aiNode* placed = Node("placed", {0});
    placed->mTransformation.a4 = std::nanf("");
    aiNode* far = Node("far", {0});
    far->mTransformation.a1 = INFINITY;
    const std::pair<const char*, std::unique_ptr<aiScene>> shapes[] = {
        {"named-many-times", Scene({Strip(150)}, Naming("root", 1000))},
        {"nested-pairs", Scene({Strip(150)}, Tree("n", 6, 4))},
        {"skinned-pairs", SkinnedStripNamed(150, 256)},
        {"empty-meshes", Scene(empties, Node("root", all))},
        {"empty-mesh-named-many-times", Scene({Strip(0)}, Naming("root", 1000))},
        {"non-finite-transforms", Scene({Strip(4)}, Node("root", {}, {placed, far}))},
    };
    for (const auto& shape : shapes)
    {
        if (!Export(shape.second.get(), folder, shape.first))
            return 1;
    }
    return 0;
}
