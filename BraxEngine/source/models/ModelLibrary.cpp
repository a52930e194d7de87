#include <BraxEngine/ModelLibrary.h>

#include "configuration/EarlyErrors.h"
#include "models/FiniteNumbers.h"
#include "models/MessageText.h"
#include "RefusedFiles.h"
#include "import/ChildImport.h"
#include "import/ImportHelper.h"

#include <BraxCore/IO.h>

#include <BraxEngine/Log.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/VertexArray.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <cstring>
#include <string>

namespace BraxEngine
{
    BraxCore::Dictionary<ModelDefinition*> ModelLibrary::definitions;

    namespace
    {
        RefusedFiles refusals;
    }

    Model* ModelLibrary::LoadFromFile(const char* fileName)
    {
        if (fileName == nullptr)
        {
            PostError("Error importing %s: %s", "(null)", "No file name.");
            return nullptr;
        }

        BraxCore::SearchResult found = definitions.Find(fileName);
        if (found.exists)
        {
            ModelDefinition* cached = definitions.buffer[found.index]->value;
            return cached != nullptr ? CreateModel(cached) : nullptr;
        }

        // Before anything opens it: the importer would wait for a named
        // pipe's writer whatever the file's format.
        if (BraxCore::IO::NamesNonRegularFile(fileName))
        {
            PostError("Error importing %s: %s", fileName,
                      "The path names a folder, a named pipe or a device, not a file.");
            return nullptr;
        }

        // Taken before the import, so that a file changed meanwhile is
        // imported again at the next request.
        const RefusedFiles::Version version = RefusedFiles::VersionOf(fileName);
        if (const std::string* reason = refusals.Find(fileName, version))
        {
            PostError("Error importing %s: %s", fileName, reason->c_str());
            return nullptr;
        }

        // The helper imports the file and builds its definition, bounded as
        // the file's size allows: the engine only reads the answer.
        ChildImport::Failure failure;
        DefinitionFormat::Answer answer;
        if (!ChildImport::Import(fileName, answer, failure))
        {
            // Made one line before it is told or remembered: the importer's
            // error may quote the file whole, line breaks and all, and a
            // refusal is told at every request.
            failure.reason = MessageText::LogLine(failure.reason);
            // No reason: one told before for every load (a missing helper).
            const std::string text = std::string("Error importing ") + fileName + ": " + failure.reason;
            if (failure.noModelCanLoad)
                PostErrorAlsoToStandardError(text.c_str());
            else if (!failure.reason.empty())
                PostError("%s", text.c_str());
            if (failure.ofTheFile)
                refusals.Remember(fileName, version, failure.reason);
            return nullptr;
        }
        // What the build said, as if it had run here, within what one load
        // may add to the log as it writes it: any helper could have written
        // the answer.
        MessageText::Bound(answer.messages, LoggedSize);
        for (const std::string& message : answer.messages)
            PostError("%s", message.c_str());
        ModelDefinition* definition = answer.definition.release();
        if (definition == nullptr)
        {
            // The import itself succeeded, so the importer has no error to tell.
            PostError("Error creating model info for %s: %s", fileName, "");
            return nullptr;
        }
        definitions.Add(fileName, definition);
        return CreateModel(definition);
    }

    void ModelLibrary::Shutdown()
    {
        ImportHelper::Stop();
        for (uint32_t index = 0; index < definitions.count; ++index)
            delete definitions.buffer[index]->value;
        definitions.Clear(true);
        refusals.Clear();
    }

    namespace
    {
        // Triangles without a texture mapping (no coordinates, or all alike)
        // or without area give no tangent: such a vertex gets any frame around
        // its normal, or a fixed one when it has no usable normal, so that no
        // NaN reaches the lighting.
        void RepairTangentFrames(VertexArray* geometry)
        {
            int normalOffset, tangentOffset, bitangentOffset, size;
            if (!geometry->format.GetAttributeOffsetAndSize(2, normalOffset, size) ||
                !geometry->format.GetAttributeOffsetAndSize(3, tangentOffset, size) ||
                !geometry->format.GetAttributeOffsetAndSize(4, bitangentOffset, size))
                return;
            float* vertices = geometry->MapVertexData();
            if (vertices == nullptr)
                return;
            const int vertexSize = geometry->format.GetSize();
            for (uint32_t index = 0; index < geometry->vertexCount; ++index)
            {
                float* vertex = vertices + static_cast<size_t>(index) * vertexSize;
                if (AllFinite(vertex + tangentOffset, 3) && AllFinite(vertex + bitangentOffset, 3))
                    continue;
                glm::vec3 normal(vertex[normalOffset], vertex[normalOffset + 1], vertex[normalOffset + 2]);
                if (!AllFinite(vertex + normalOffset, 3))
                {
                    normal = glm::vec3(0.0f, 0.0f, 1.0f);
                    std::memcpy(vertex + normalOffset, &normal[0], sizeof(float) * 3);
                }
                glm::vec3 tangent(1.0f, 0.0f, 0.0f), bitangent(0.0f, 1.0f, 0.0f);
                const float length = glm::length(normal);
                if (length > 0.0f && std::isfinite(length))
                {
                    normal /= length;
                    // An axis well away from the normal keeps its projection from vanishing.
                    const glm::vec3 axis =
                        std::fabs(normal.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
                    tangent = glm::normalize(axis - normal * glm::dot(normal, axis));
                    bitangent = glm::cross(normal, tangent);
                }
                std::memcpy(vertex + tangentOffset, &tangent[0], sizeof(float) * 3);
                std::memcpy(vertex + bitangentOffset, &bitangent[0], sizeof(float) * 3);
            }
            geometry->UnmapVertexData();
        }
    }

    Model* ModelLibrary::CreateModel(ModelDefinition* definition)
    {
        Model* model = new Model();
        model->CopyBones(definition->bones);
        model->CopyAnimation(definition->animation, definition->channels);
        for (uint32_t index = 0; index < definition->vertexArrays.count; ++index)
        {
            VertexArray* geometry = definition->vertexArrays.buffer[index];
            Material* material = definition->materials.buffer[index];
            const MeshBoneWeights* boneWeights = definition->meshBoneWeights.buffer[index];
            if (boneWeights != nullptr)
                model->AttachMesh(geometry, material, boneWeights);
            else
                model->AttachMesh(geometry, material);
        }
        if (!definition->tangentsGenerated)
        {
            for (uint32_t index = 0; index < model->meshes.count; ++index)
            {
                VertexArray* geometry = model->meshes.buffer[index]->geometry;
                geometry->GenerateTangentsAndBitangents();
                RepairTangentFrames(geometry);
            }
            definition->tangentsGenerated = true;
        }
        return model;
    }
}
