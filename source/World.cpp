/*
 * Runs one game's world. The constructor sets up the exit marker, ambient light and overhead
 * camera once; each Generate clears and rebuilds the level, passes itself to the level scene to
 * place the level's objects, then PlaceLevel moves the player and marker and rebuilds the
 * navigation mesh. Spawned enemies, pickups and glow sticks are owned by spawnedObjects,
 * projectiles and hit particles by flyingObjects, switches by the switches vector. RemoveObject
 * hides and unlists an object and hands it to the collector; Clear deletes what is still listed
 * between games. Activating the last switch turns the power on and the exit light green.
 */
#include "World.h"

#include "CollisionGroups.h"
#include "Enemy.h"
#include "FPSGame.h"
#include "GlowStick.h"
#include "HitParticle.h"
#include "LevelCell.h"
#include "LevelPickupChances.h"
#include "LevelProperties.h"
#include "Pickup.h"
#include "Projectile.h"
#include "Random.h"
#include "Switch.h"

#include <BraxCore/Assert.h>
#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/ProximityComponent.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

// Time-seeded once and shared by all worlds.
std::int32_t World::randomSeed = RandomTimeSeed();

namespace
{
    // The same properties are passed to every level generation; only the seed and the configured
    // pickup chances vary.
    const LevelProperties levelProperties = {10, 10, 8, 12};

    // Stops at the first entry holding this address; an object absent from the list leaves it
    // unchanged, which keeps a second RemoveObject harmless.
    void Unlist(BraxCore::List<BraxEngine::GameObject*>& list, const BraxEngine::GameObject& object)
    {
        for (BraxCore::ListItem<BraxEngine::GameObject*>* item = list.root; item != nullptr; item = item->next)
            if (item->value == &object)
            {
                delete list.Remove(item);
                return;
            }
    }
}

// The player is built with this world as its owner, so the world must outlive it; member order
// places the player after the scene and level.
World::World(FPSGame* owner) : game(owner), player(this)
{
    // The model library refuses a missing file and the loader a model without
    // a mesh: the marker then shows nothing but still glows and is still met.
    if (this->exitMarkerModel.Load(this->exitMarker, "engine/models/default.dae",
                                   {"engine/materials/simple-emissive.material"}))
        this->exitMarkerModel.SetEmissiveColour(glm::vec3(1.0f, 1.0f, 1.0f));
    // A box of half-extent 0.5, so a 1 x 1 x 1 volume around the marker, in the level group and
    // tested only against the player group.
    BraxEngine::ProximityComponent* proximity = this->exitMarker.AddComponent<BraxEngine::ProximityComponent>();
    proximity->SetCollisionShape(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
    proximity->SetCollisionFilter(CollisionGroup_Level, CollisionGroup_Player);
    BraxEngine::PointLightComponent* light = this->exitMarker.AddComponent<BraxEngine::PointLightComponent>();
    light->colour = glm::vec3(1.0f, 0.0f, 0.0f);
    light->SetAttenuation(1.0f, 0.0f, 2.0f);

    this->ambientLight.AddComponent<BraxEngine::AmbientLightComponent>()->colour = glm::vec3(0.001f, 0.001f, 0.001f);

    // A 90 degree field of view at a 16:9 aspect (1.7777778 = 16 / 9), drawing from 0.1 to 1000
    // units.
    this->overheadCameraNode.AddComponent<BraxEngine::CameraComponent>()->Set3DProjection(90.0f, 1.7777778f, 0.1f,
                                                                                        1000.0f);
    this->overheadCameraNode.SetPosition(64.0f, 250.0f, 40.0f);
    // Looks straight down: -90 degrees about x.
    const float half = glm::radians(-45.0f);
    // A quaternion holds the half angle: w = cos(-45°) ≈ 0.707 and x = sin(-45°) ≈ -0.707 give a
    // turn of -90° about x.
    this->overheadCameraNode.SetOrientation(glm::quat(std::cos(half), std::sin(half), 0.0f, 0.0f));

    // These three nodes join the scene once, here; the exit marker joins only in PlaceLevel.
    this->scene.AddSceneNode(this->player.GetSceneNode());
    this->scene.AddSceneNode(this->ambientLight);
    this->scene.AddSceneNode(this->overheadCameraNode);
}

World::~World()
{
    // Before Clear: a shot lets go of its shooter, who may be a spawned enemy.
    for (BraxCore::ListItem<BraxEngine::GameObject*>* item = this->flyingObjects.root; item != nullptr;
         item = item->next)
        delete item->value;
    // The items are emptied here so that Clear walks only spawned objects.
    this->flyingObjects.Clear();
    Clear();
    // What was removed but still held is let go with the world.
    for (BraxCore::ListItem<BraxEngine::GameObject*>* item = this->collector.objects.root; item != nullptr;
         item = item->next)
        item->value->referenceCount = 0;
    // With every count at zero, Collect deletes all marked objects now rather than waiting for
    // holders to let go.
    this->collector.Collect();
    this->levelScene.Clear();
    // The model is unbound from the component before it is released, so the component does not
    // hold the released model.
    if (BraxEngine::ModelComponent* shown = this->exitMarker.GetComponent<BraxEngine::ModelComponent>())
        shown->SetModel(nullptr);
    this->exitMarkerModel.Release();
}

bool World::Generate()
{
    // A configured seed replays a game: its first level is the seed's own and
    // each further level takes the next seed. Wrapping is meant, so the sum is unsigned.
    const int configuredSeed = this->game->config.levelGenSeed;
    // Zero means no seed is configured. With seed 100, the first level uses 100 and the second
    // 101, since levelsGenerated is counted up only inside Generate(seed).
    if (configuredSeed != 0)
        return Generate(static_cast<std::int32_t>(static_cast<std::uint32_t>(configuredSeed) +
                                                  static_cast<std::uint32_t>(this->levelsGenerated)));
    return Generate(RandomTimeSeed());
}

bool World::Generate(std::int32_t seed)
{
    // Counted before building, so a failed navigation mesh build still advances the next replay
    // seed.
    ++this->levelsGenerated;
    this->level.Clear();
    this->level.Generate(levelProperties, LevelPickupChances::FromConfig(this->game->config), seed);
    // The scene is built from the freshly generated level; the objects are placed afterwards, onto
    // that built scene.
    this->levelScene.Build(this->level, this->scene);
    this->levelScene.PlaceObjects(this->level, *this);
    return PlaceLevel();
}

bool World::PlaceLevel()
{
    // Facing into the grid from the cell beyond the entrance; with y up and
    // forward -z, a heading of -90 faces +x.
    float heading = 0.0f;
    glm::vec3 entrance(0.0f);
    if (const LevelCell* outside = this->level.entranceOutside)
    {
        // The outside cell is a grid index, with y mapped to world z and 8 units per cell. An
        // outside cell at (-1, 3) lies left of the grid: heading -90 faces +x and the player
        // stands at (-8, 2, 24). Beyond the far y edge, none of the tests hold and the heading
        // stays 0, facing -z.
        if (outside->x < 0)
            heading = -90.0f;
        else if (outside->x >= this->level.width)
            heading = 90.0f;
        else if (outside->y < 0)
            heading = 180.0f;
        entrance = glm::vec3(8.0f * outside->x, 0.0f, 8.0f * outside->y);
    }
    BraxEngine::SceneNode& node = this->player.GetSceneNode();
    // Taken out first so that re-adding after the move places the physics body at the entrance,
    // not at the previous level's position.
    this->scene.RemoveSceneNode(node);
    node.SetPosition(entrance.x, 2.0f, entrance.z);
    // Zeroed before Rotate so the new heading starts from a level view rather than adding to the
    // last level's look.
    this->player.pitch = 0.0f;
    this->player.yaw = 0.0f;
    this->player.Rotate(0.0f, heading);
    // Joining again puts the body into the physics world at its new place.
    this->scene.AddSceneNode(node);

    glm::vec3 exit(0.0f);
    // With no exit cell the marker stands at the origin, 1.5 units up.
    if (const LevelCell* outside = this->level.exitOutside)
        exit = glm::vec3(8.0f * outside->x, 0.0f, 8.0f * outside->y);
    this->exitMarker.SetPosition(exit.x, 1.5f, exit.z);
    // A next level without a Clear finds the marker still in the scene.
    if (this->exitMarker.GetScene() != &this->scene)
        this->scene.AddSceneNode(this->exitMarker);

    // Set before the build, since the mesh is derived from the scene as it stands.
    this->scene.SetWalkableRadius(0.75f);
    return this->scene.navigationMesh.Build(this->scene);
}

void World::Clear()
{
    for (BraxCore::ListItem<BraxEngine::GameObject*>* item = this->spawnedObjects.root; item != nullptr;
         item = item->next)
        delete item->value;
    this->spawnedObjects.Clear();
    // The vector holds owned pointers, so each switch is deleted before the vector is emptied.
    for (uint32_t i = 0; i < this->switches.count; ++i)
        delete this->switches[i];
    this->switches.Clear();
    this->power = false;
    // Red again with the power off, or the next game would open with a green exit.
    this->exitMarker.GetComponent<BraxEngine::PointLightComponent>()->colour = glm::vec3(1.0f, 0.0f, 0.0f);
    // Taking the marker out of the scene here is what lets PlaceLevel's scene check add it back on
    // the next level.
    this->exitMarker.SetScene(nullptr);
}

Switch* World::CreateSwitch()
{
    Switch* created = new Switch(this, this->game->config);
    this->switches.PushBack(created);
    return created;
}

Pickup* World::Spawn(Pickup* pickup, const glm::vec3& position)
{
    // Positioned before joining the scene so the node enters at its spawn point.
    pickup->GetSceneNode().SetPosition(position);
    this->scene.AddSceneNode(pickup->GetSceneNode());
    this->spawnedObjects.Append(pickup);
    return pickup;
}

Pickup* World::SpawnHealthPickup(const glm::vec3& position)
{
    return Spawn(new Pickup_Health(this), position);
}

Pickup* World::SpawnGlowStickPickup(const glm::vec3& position)
{
    return Spawn(new Pickup_GlowStick(this), position);
}

Pickup* World::SpawnPistolAmmoPickup(const glm::vec3& position)
{
    return Spawn(new Pickup_PistolAmmoPack(this), position);
}

Pickup* World::SpawnARAmmoPickup(const glm::vec3& position)
{
    return Spawn(new Pickup_ARAmmoPack(this), position);
}

Pickup* World::SpawnPistolPickup(const glm::vec3& position)
{
    return Spawn(new Pickup_Pistol(this), position);
}

Pickup* World::SpawnARPickup(const glm::vec3& position)
{
    return Spawn(new Pickup_AR(this), position);
}

Projectile* World::SpawnProjectile(const glm::vec3& position, const glm::vec3& velocity, Actor& shooter)
{
    // The world passes the shooter's address, so the shooter must outlive the shot or be outlived
    // by the world's destructor, which deletes flying shots first.
    Projectile* projectile = new Projectile(this, &shooter, 10.0f);
    projectile->SetPosition(position);
    projectile->SetVelocity(velocity);
    // Launched before the node joins the scene.
    projectile->OnLaunch();
    this->scene.AddSceneNode(projectile->GetSceneNode());
    this->flyingObjects.Append(projectile);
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
        // Each angle is 20 - 40r; a draw of r = 0.25 gives 20 - 10 = 10 degrees. The turns apply
        // about z, then y, then x, and a unit direction leaves at speed 5.
        v = glm::angleAxis(glm::radians(20.0f - 40.0f * r1), glm::vec3(0.0f, 0.0f, 1.0f)) * v;
        v = glm::angleAxis(glm::radians(20.0f - 40.0f * r2), glm::vec3(0.0f, 1.0f, 0.0f)) * v;
        v = glm::angleAxis(glm::radians(20.0f - 40.0f * r3), glm::vec3(1.0f, 0.0f, 0.0f)) * v;
        HitParticle* particle = new HitParticle(this, v * 5.0f, colour);
        particle->GetSceneNode().SetPosition(position);
        this->scene.AddSceneNode(particle->GetSceneNode());
        this->flyingObjects.Append(particle);
    }
}

GlowStick* World::SpawnGlowStick(const glm::vec3& position, const glm::vec3& velocity)
{
    float r1 = Random(randomSeed);
    float r2 = Random(randomSeed);
    float r3 = Random(randomSeed);
    // Each spin component is 10 times its draw, e.g. 10 × 0.3 = 3.
    glm::vec3 spin(10.0f * r3, 10.0f * r2, 10.0f * r1);
    GlowStick* stick = new GlowStick(this, position, velocity, spin);
    this->scene.AddSceneNode(stick->GetSceneNode());
    this->spawnedObjects.Append(stick);
    return stick;
}

void World::RemoveObject(BraxEngine::GameObject& object)
{
    // Hidden at once so the object vanishes this frame even though the collector deletes it later.
    object.GetSceneNode().SetVisible(false);
    this->collector.MarkForCollection(object);
    // Unlisting from both lists keeps Clear and the destructor from deleting an object the
    // collector now owns.
    Unlist(this->spawnedObjects, object);
    Unlist(this->flyingObjects, object);
}

bool World::IsAnySwitchOff() const
{
    for (uint32_t i = 0; i < this->switches.count; ++i)
    {
        const Switch* iSwitch = this->switches[i];
        // Each entry is asserted non-null, as Clear deletes and empties the vector together.
        BRAXCORE_ASSERT(iSwitch != nullptr);
        if (!iSwitch->activated)
            return true;
    }
    return false;
}

void World::ActivateSwitch(Switch& s)
{
    // The largest size_t serves as a not-found marker, as no switch index reaches it.
    size_t index = static_cast<size_t>(-1);
    for (uint32_t i = 0; i < this->switches.count; ++i)
        if (this->switches[i] == &s)
        {
            index = i;
            break;
        }
    if (index == static_cast<size_t>(-1))
    {
        // A switch of no level of this world: reported, and nothing is activated.
        BraxEngine::PostError("%s", "World::ActivateSwitch() - Assertion failed: index != static_cast<size_t>(-1)");
        return;
    }
    // Activated before the check so that this switch already counts as on.
    s.Activate();
    if (IsAnySwitchOff())
        return;
    // Clear puts both the power and the red light back for the next game.
    this->power = true;
    this->exitMarker.GetComponent<BraxEngine::PointLightComponent>()->colour = glm::vec3(0.0f, 1.0f, 0.0f);
}
