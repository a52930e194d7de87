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
    // The look and the box of the kind: its model and material, and the box
    // whose size gives the body's mass properties.
    void SetUp(std::int32_t kind);

    LoadedModel model;
};

// A pickup of one kind; the game makes each kind by its name below.
// (The parameter's name must differ from the member `kind`, which would hide it.)
template <Pickup::Kind pickupKind>
class Pickup_Of : public Pickup
{
public:
    explicit Pickup_Of(World* world) : Pickup(world, pickupKind) { SetUp(pickupKind); }
};

using Pickup_Pistol = Pickup_Of<Pickup::Pistol>;
using Pickup_AR = Pickup_Of<Pickup::AR>;
using Pickup_Health = Pickup_Of<Pickup::Health>;
using Pickup_PistolAmmoPack = Pickup_Of<Pickup::PistolAmmoPack>;
using Pickup_ARAmmoPack = Pickup_Of<Pickup::ARAmmoPack>;
using Pickup_GlowStick = Pickup_Of<Pickup::GlowStick>;
