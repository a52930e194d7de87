#pragma once

#include "LoadedModel.h"

#include <BraxEngine/GameObject.h>

#include <cstdint>

class World;

// An item lying in a room: a light body that falls onto the level and a sphere
// in which the player collects it. What collecting gives is the player's.
class Pickup : public BraxEngine::GameObject
{
public:
    enum Kind
    {
        Pistol = 1,
        AR = 2,
        Health = 3,
        PistolAmmoPack = 4,
        ARAmmoPack = 5,
        GlowStick = 6
    };

    World* world;
    std::int32_t kind;

    Pickup(World* world, std::int32_t kind);
    // Leaves the scene before its model and material go.
    ~Pickup() override;

protected:
    // The kind's look and its box; the body's mass properties follow the box.
    void SetUp(const char* modelFile, const char* materialFile, float halfX, float halfY, float halfZ,
               float offsetX, float offsetY, float offsetZ);

    LoadedModel model;
};

class Pickup_Pistol : public Pickup
{
public:
    explicit Pickup_Pistol(World* world);
};

class Pickup_AR : public Pickup
{
public:
    explicit Pickup_AR(World* world);
};

class Pickup_Health : public Pickup
{
public:
    explicit Pickup_Health(World* world);
};

class Pickup_PistolAmmoPack : public Pickup
{
public:
    explicit Pickup_PistolAmmoPack(World* world);
};

class Pickup_ARAmmoPack : public Pickup
{
public:
    explicit Pickup_ARAmmoPack(World* world);
};

class Pickup_GlowStick : public Pickup
{
public:
    explicit Pickup_GlowStick(World* world);
};
