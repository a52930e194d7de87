#pragma once

#include <BraxEngine/Component.h>

class Switch;

// Leads from a node met by the player's use ray back to its power switch.
class SwitchComponent : public BraxEngine::Component
{
public:
    Switch* powerSwitch = nullptr;

    explicit SwitchComponent(BraxEngine::SceneNode& owner) : Component(owner) {}

    static const char* StaticName() { return "Switch"; }
    const char* GetName() const override { return StaticName(); }
};
