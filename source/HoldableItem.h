#pragma once

#include <cstdint>

class Player;

// Something the player holds in a hand. The kind tells weapons (0 pistol,
// 1 rifle) from the flashlight (2).
class HoldableItem
{
public:
    enum Kind : std::int32_t
    {
        Kind_Pistol = 0,
        Kind_AR = 1,
        Kind_Flashlight = 2
    };

    Player* owner;
    std::int32_t kind;

    HoldableItem(Player* holder, std::int32_t itemKind) : owner(holder), kind(itemKind) {}
    virtual ~HoldableItem() = default;

    bool IsWeapon() const { return this->kind == Kind_Pistol || this->kind == Kind_AR; }
};

// Only marks the left hand as holding the light; the player switches the lights.
class Flashlight : public HoldableItem
{
public:
    explicit Flashlight(Player* holder) : HoldableItem(holder, Kind_Flashlight) {}
};
