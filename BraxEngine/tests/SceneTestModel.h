#pragma once

// A model of box meshes over geometry the test owns, for culling and picking.

#include <BraxEngine/Model.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <memory>
#include <vector>

namespace BraxEngineTest
{
    struct SceneTestModel
    {
        // Declared first: the model's meshes refer to it and go before it.
        std::vector<std::unique_ptr<BraxEngine::VertexArray>> geometry;
        BraxEngine::Model model;

        explicit SceneTestModel(int meshes = 1, float half = 1.0f)
        {
            for (int index = 0; index < meshes; ++index)
            {
                geometry.emplace_back(BraxEngine::VertexArrayLibrary::CreateBox(half, half, half));
                model.AttachMesh(geometry.back().get(), nullptr);
            }
        }
    };
}
