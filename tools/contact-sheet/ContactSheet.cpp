// Renders every model of the data folder with the engine's deferred renderer
// and writes them as one labelled PNG sheet, two views a model: from the
// front right (+z side) above and from the back left (-z side) below, so that
// faces that point the wrong way show as holes in one of them. Back faces are
// culled as in the game: single-sided walls vanish from behind. A legend goes
// to stdout.
//
//   ContactSheet [output.png] [--cell pixels]
//
// Run it under an X server (tools/contact-sheet.sh starts Xvfb).

#include "ModelCatalogue.h"
#include "ModelStudio.h"
#include "SheetImage.h"

#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/Mesh.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/Startup.h>
#include <BraxEngine/VertexArray.h>
#include <BraxType/Font.h>
#include <BraxType/FontInfo.h>

#include <glm/common.hpp>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    const int tileColumns = 4;
    const int gap = 8;
    const int labelHeight = 22;
    const glm::vec2 frontAbove(1.0f, 1.0f);
    const glm::vec2 backBelow(-1.0f, -1.0f);

    // A model loaded with the game's materials on its meshes; both are deleted with it.
    struct DressedModel
    {
        Model* model = nullptr;
        std::vector<Material*> materials;

        ~DressedModel()
        {
            for (Material* material : this->materials)
                delete material;
            delete this->model;
        }
    };

    bool Dress(const ModelEntry& entry, DressedModel& dressed)
    {
        dressed.model = ModelLibrary::LoadFromFile(entry.file.c_str());
        if (dressed.model == nullptr)
            return false;
        for (uint32_t index = 0; index < dressed.model->meshes.count; ++index)
        {
            const std::string file =
                index < entry.materials.size() ? entry.materials[index] : "engine/materials/default.material";
            Material* material = MaterialLibrary::Create(file.c_str());
            if (material == nullptr)
                continue;
            if (entry.setsEmissiveColour)
                material->parameters.Set("EmissiveColour", entry.emissiveColour);
            dressed.model->meshes[index]->material = material;
            dressed.materials.push_back(material);
        }
        // A skinned model shows the first key frame of its one timeline.
        if (dressed.model->animation.keyFrames.count > 0)
        {
            AnimationSequence firstFrame;
            firstFrame.AddFrame(0, 0, 0.0, false);
            dressed.model->animation.Play(firstFrame);
            dressed.model->Update(0.0);
        }
        return true;
    }

    // The box of every mesh's positions as the file gives them, with counts for the legend.
    bool Measure(const Model& model, glm::vec3& boxMin, glm::vec3& boxMax, uint32_t& vertices, uint32_t& triangles,
                 uint32_t& skinnedMeshes)
    {
        boxMin = glm::vec3(FLT_MAX);
        boxMax = glm::vec3(-FLT_MAX);
        vertices = triangles = skinnedMeshes = 0;
        for (uint32_t index = 0; index < model.meshes.count; ++index)
        {
            const Mesh* mesh = model.meshes.buffer[index];
            const VertexArray* geometry = mesh->geometry;
            if (mesh->skinning != nullptr)
                ++skinnedMeshes;
            int offset = 0, size = 0;
            if (geometry == nullptr || !geometry->format.GetAttributeOffsetAndSize(VertexAttribute_Position, offset, size) ||
                size < 3)
                continue;
            const int stride = geometry->format.GetSize();
            for (uint32_t vertex = 0; vertex < geometry->vertexCount; ++vertex)
            {
                const float* position = geometry->vertices + static_cast<size_t>(vertex) * stride + offset;
                const glm::vec3 point(position[0], position[1], position[2]);
                boxMin = glm::min(boxMin, point);
                boxMax = glm::max(boxMax, point);
            }
            vertices += geometry->vertexCount;
            triangles += geometry->indexCount / 3;
        }
        return vertices > 0;
    }

    std::string Describe(const glm::vec3& v)
    {
        char text[96];
        std::snprintf(text, sizeof text, "(%.3g, %.3g, %.3g)", v.x, v.y, v.z);
        return text;
    }
}

int main(int argc, char** argv)
{
    std::string output = "contact-sheet.png";
    int cellSize = 192;
    for (int index = 1; index < argc; ++index)
    {
        if (std::strcmp(argv[index], "--cell") == 0 && index + 1 < argc)
            cellSize = std::atoi(argv[++index]);
        else
            output = argv[index];
    }
    if (cellSize < 32 || cellSize > 1024)
    {
        std::fprintf(stderr, "ContactSheet: the cell size must be from 32 to 1024 pixels.\n");
        return 2;
    }
    // Start-up moves to the data folder: the output stays where it was asked for.
    output = std::filesystem::absolute(output).string();

    int exitCode = 1;
    char* startupArguments[] = {argv[0], nullptr};
    if (Startup(1, startupArguments))
    {
        std::vector<ModelEntry> entries = ListModels();
        const int rows = (static_cast<int>(entries.size()) + tileColumns - 1) / tileColumns;
        const int tileWidth = 2 * cellSize + gap;
        SheetImage sheet(tileColumns * tileWidth + gap, rows * (cellSize + labelHeight + gap) + gap, 40);

        BraxType::FontInfo fontInfo;
        fontInfo.path = "engine/fonts/DejaVuSans.ttf";
        fontInfo.characters = BraxType::DefaultCharacterSet;
        // Grey coverage at a pixel size: the default is LCD rendering at 10 points.
        fontInfo.options = 0;
        fontInfo.sizeInPoints = 0.0f;
        fontInfo.sizeInPixels = 14.0f;
        BraxType::Font font(fontInfo);

        std::printf("\nContact sheet: %zu models, left from +z above, right from -z below\n", entries.size());
        int failures = 0;
        {
            ModelStudio studio(cellSize);
            for (size_t index = 0; index < entries.size() && studio.IsOpen(); ++index)
            {
                const ModelEntry& entry = entries[index];
                const int x = gap + static_cast<int>(index % tileColumns) * tileWidth;
                const int y = gap + static_cast<int>(index / tileColumns) * (cellSize + labelHeight + gap);
                DressedModel dressed;
                glm::vec3 boxMin, boxMax;
                uint32_t vertices = 0, triangles = 0, skinned = 0;
                if (!Dress(entry, dressed) || !Measure(*dressed.model, boxMin, boxMax, vertices, triangles, skinned))
                {
                    std::printf("%2zu %-28s could not be loaded or has no vertices\n", index + 1, entry.file.c_str());
                    sheet.DrawCentredText(font, entry.file + " (failed)", x + tileWidth / 2 - gap / 2,
                                          y + cellSize + 3);
                    ++failures;
                    continue;
                }
                sheet.Paste(studio.Shoot(*dressed.model, boxMin, boxMax, frontAbove), cellSize, x, y);
                sheet.Paste(studio.Shoot(*dressed.model, boxMin, boxMax, backBelow), cellSize, x + cellSize + gap / 2, y);
                sheet.DrawCentredText(font, entry.file, x + cellSize + gap / 4, y + cellSize + 3);
                std::printf("%2zu %-28s meshes %u (skinned %u), vertices %u, triangles %u, key frames %u, "
                            "box %s to %s, materials:",
                            index + 1, entry.file.c_str(), dressed.model->meshes.count, skinned, vertices,
                            triangles, dressed.model->animation.keyFrames.count, Describe(boxMin).c_str(),
                            Describe(boxMax).c_str());
                for (uint32_t mesh = 0; mesh < dressed.model->meshes.count; ++mesh)
                    std::printf(" %s", mesh < entry.materials.size() ? entry.materials[mesh].c_str() : "(none in the game: not drawn; default material here)");
                std::printf("\n");
            }
            if (!studio.IsOpen())
                std::fprintf(stderr, "ContactSheet: no game window could be opened.\n");
            else if (sheet.WritePNG(output))
            {
                std::printf("Written %s (%d x %d)\n", output.c_str(), sheet.width, sheet.height);
                exitCode = failures == 0 ? 0 : 1;
            }
            else
                std::fprintf(stderr, "ContactSheet: %s could not be written.\n", output.c_str());
        }
    }
    else
        std::fprintf(stderr, "ContactSheet: the engine did not start.\n");
    Shutdown();
    return exitCode;
}
