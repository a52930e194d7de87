#pragma once

#include <BraxEngine/Component.h>

class Pickup;

// Leads from a node met by a contact back to the pickup it belongs to.
class PickupComponent : public BraxEngine::Component
{
public:
    Pickup* pickup = nullptr;

    explicit PickupComponent(BraxEngine::SceneNode& owner) : Component(owner) {}

    static const char* StaticName() { return "Pickup"; }
    const char* GetName() const override { return StaticName(); }
};
