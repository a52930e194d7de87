#pragma once

#include "GameDataTest.h"

#include "FPSGame.h"
#include "World.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/SceneNode.h>

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

// A game's world in a real scene, run from the data folder, with level
// geometry made of static boxes where a test needs some.
class PlayerWorldFixture : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        this->world = std::make_unique<World>(&this->game);
    }

    void TearDown() override
    {
        this->walls.clear();
        this->world.reset();
        GameDataTest::TearDown();
    }

    // A static box of level geometry (group 8, mask 54), in the scene.
    BraxEngine::SceneNode& AddWall(const glm::vec3& centre, const glm::vec3& halfExtents)
    {
        this->walls.push_back(std::make_unique<BraxEngine::SceneNode>());
        BraxEngine::SceneNode& node = *this->walls.back();
        node.SetPosition(centre);
        auto* dynamics = node.AddComponent<BraxEngine::DynamicsComponent>();
        dynamics->AddBoxCollisionShape(halfExtents.x, halfExtents.y, halfExtents.z, 0.0f, 0.0f, 0.0f);
        dynamics->SetCollisionFilter(8, 54);
        this->world->scene.AddSceneNode(node);
        return node;
    }

    // One scene update followed by the collection the game makes after it.
    void Step(double deltaTime)
    {
        this->world->scene.Update(deltaTime);
        this->world->collector.Collect();
    }

    // Puts the player's node somewhere with its body.
    void PlacePlayer(const glm::vec3& position)
    {
        BraxEngine::SceneNode& node = this->world->player.GetSceneNode();
        this->world->scene.RemoveSceneNode(node);
        node.SetPosition(position);
        this->world->scene.AddSceneNode(node);
    }

    FPSGame game;
    std::unique_ptr<World> world;
    std::vector<std::unique_ptr<BraxEngine::SceneNode>> walls;
};
