#pragma once

#include "FPSGame.h"
#include "GameDataTest.h"
#include "HitParticle.h"
#include "Projectile.h"
#include "World.h"

#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/GameObject.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ShaderParameter.h>
#include <BraxEngine/ShaderParameterCache.h>

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

// A world of the game's own objects in a real scene, run from the data folder,
// with level geometry made of static boxes.
class WorldFixture : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        MakeGame();
    }

    void TearDown() override
    {
        // Shots and sparks belong to nobody until they remove themselves.
        for (auto* object : ObjectsInScene<Projectile>())
            this->world->RemoveObject(*object);
        for (auto* object : ObjectsInScene<HitParticle>())
            this->world->RemoveObject(*object);
        this->world->collector.Collect();
        this->walls.clear();
        this->game.reset();
        this->world = nullptr;
        GameDataTest::TearDown();
    }

    // A game without a window, and its world; the game of an earlier call goes
    // first, with its world, as the process holds one game at a time.
    void MakeGame()
    {
        this->game.reset();
        this->game = std::make_unique<FPSGame>();
        this->world = &this->game->world;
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

    // The player's body goes where his node is only when the node joins the
    // scene, as the world places him for a new level.
    void PlacePlayer(const glm::vec3& position)
    {
        BraxEngine::SceneNode& node = this->world->player.GetSceneNode();
        this->world->scene.RemoveSceneNode(node);
        node.SetPosition(position);
        this->world->scene.AddSceneNode(node);
    }

    // One scene update followed by the collection the game makes after it.
    void Step(double deltaTime)
    {
        this->world->scene.Update(deltaTime);
        this->world->collector.Collect();
    }

    // The game objects of one class among the scene's nodes, visible or not.
    template <typename T>
    std::vector<T*> ObjectsInScene()
    {
        std::vector<T*> found;
        for (auto* item = this->world->scene.sceneNodes.root; item != nullptr; item = item->next)
            for (auto* handler = item->value->eventHandlers.root; handler != nullptr; handler = handler->next)
            {
                auto* forward = dynamic_cast<BraxEngine::GameObject::GameObjectEventHandler*>(handler->value);
                if (forward != nullptr)
                    if (T* object = dynamic_cast<T*>(forward->object))
                        found.push_back(object);
            }
        return found;
    }

    bool IsMarkedForCollection(const BraxEngine::GameObject& object) const
    {
        for (auto* item = this->world->collector.objects.root; item != nullptr; item = item->next)
            if (item->value == &object)
                return true;
        return false;
    }

    // The "EmissiveColour" of the first mesh's material shown on the node.
    static bool EmissiveColour(const BraxEngine::SceneNode& node, glm::vec3& colour)
    {
        auto* shown = node.GetComponent<BraxEngine::ModelComponent>();
        if (shown == nullptr || shown->model == nullptr || shown->model->meshes.count == 0)
            return false;
        BraxEngine::Material* material = shown->model->meshes[0]->material;
        if (material == nullptr)
            return false;
        auto* parameter =
            dynamic_cast<BraxEngine::ShaderParameter_Float3*>(material->parameters.Find("EmissiveColour"));
        if (parameter == nullptr)
            return false;
        colour = parameter->value;
        return true;
    }

    std::unique_ptr<FPSGame> game;
    World* world = nullptr;
    std::vector<std::unique_ptr<BraxEngine::SceneNode>> walls;
};
