#pragma once

// Static boxes on nodes of their own, listed as a scene lists its nodes, for
// building navigation meshes in tests and benchmarks.

#include <BraxCore/List.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/SceneNode.h>

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace BraxEngineTest
{
    class NavigationTestLevel
    {
    public:
        std::vector<std::unique_ptr<BraxEngine::SceneNode>> nodes;
        BraxCore::List<BraxEngine::SceneNode*> list;

        BraxEngine::DynamicsComponent* AddBox(glm::vec3 centre, glm::vec3 half, float mass = 0.0f)
        {
            nodes.push_back(std::make_unique<BraxEngine::SceneNode>());
            BraxEngine::SceneNode& node = *nodes.back();
            node.SetPosition(centre);
            auto* dynamics = node.AddComponent<BraxEngine::DynamicsComponent>();
            dynamics->AddBoxCollisionShape(half.x, half.y, half.z, 0, 0, 0);
            dynamics->SetMass(mass);
            list.Append(&node);
            return dynamics;
        }

        // A floor of width x depth centred on the origin, its top at y = 0.
        void AddFloor(float width, float depth) { AddBox({0, -0.5f, 0}, {width / 2, 0.5f, depth / 2}); }
    };
}
