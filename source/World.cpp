#include "World.h"

#include "Enemy.h"
#include "FPSGame.h"
#include "GlowStick.h"
#include "HitParticle.h"
#include "Projectile.h"
#include "Random.h"

#include <glm/gtc/quaternion.hpp>

std::int32_t World::randomSeed = RandomTimeSeed();

World::World(FPSGame* owner) : game(owner), player(this)
{
    this->scene.AddSceneNode(this->player.GetSceneNode());
}

World::~World()
{
    for (BraxCore::ListItem<BraxEngine::GameObject*>* item = this->spawnedObjects.root; item != nullptr;
         item = item->next)
        delete item->value;
    this->spawnedObjects.Clear();
    // What was removed but still held is let go with the world.
    for (BraxCore::ListItem<BraxEngine::GameObject*>* item = this->collector.objects.root; item != nullptr;
         item = item->next)
        item->value->referenceCount = 0;
    this->collector.Collect();
}

Projectile* World::SpawnProjectile(const glm::vec3& position, const glm::vec3& velocity, Actor& shooter)
{
    Projectile* projectile = new Projectile(this, &shooter, 10.0f);
    projectile->SetPosition(position);
    projectile->SetVelocity(velocity);
    projectile->OnLaunch();
    this->scene.AddSceneNode(projectile->GetSceneNode());
    return projectile;
}

Enemy_LL* World::SpawnEnemy(const glm::vec3& position)
{
    Enemy_LL* enemy = new Enemy_LL(this);
    enemy->GetSceneNode().SetPosition(position);
    this->scene.AddSceneNode(enemy->GetSceneNode());
    this->spawnedObjects.Append(enemy);
    return enemy;
}

void World::SpawnHitParticles(const glm::vec3& direction, const glm::vec3& position, const glm::vec3& colour)
{
    for (int i = 0; i < 5; ++i)
    {
        float r1 = Random(randomSeed);
        float r2 = Random(randomSeed);
        float r3 = Random(randomSeed);
        glm::vec3 v = direction;
        v = glm::angleAxis(glm::radians(20.0f - 40.0f * r1), glm::vec3(0.0f, 0.0f, 1.0f)) * v;
        v = glm::angleAxis(glm::radians(20.0f - 40.0f * r2), glm::vec3(0.0f, 1.0f, 0.0f)) * v;
        v = glm::angleAxis(glm::radians(20.0f - 40.0f * r3), glm::vec3(1.0f, 0.0f, 0.0f)) * v;
        HitParticle* particle = new HitParticle(this, v * 5.0f, colour);
        particle->GetSceneNode().SetPosition(position);
        this->scene.AddSceneNode(particle->GetSceneNode());
    }
}

GlowStick* World::SpawnGlowStick(const glm::vec3& position, const glm::vec3& velocity)
{
    float r1 = Random(randomSeed);
    float r2 = Random(randomSeed);
    float r3 = Random(randomSeed);
    glm::vec3 spin(10.0f * r3, 10.0f * r2, 10.0f * r1);
    GlowStick* stick = new GlowStick(this, position, velocity, spin);
    this->scene.AddSceneNode(stick->GetSceneNode());
    this->spawnedObjects.Append(stick);
    return stick;
}

void World::RemoveObject(BraxEngine::GameObject& object)
{
    object.GetSceneNode().SetVisible(false);
    this->collector.MarkForCollection(object);
    for (BraxCore::ListItem<BraxEngine::GameObject*>* item = this->spawnedObjects.root; item != nullptr;
         item = item->next)
        if (item->value == &object)
        {
            delete this->spawnedObjects.Remove(item);
            break;
        }
}
