#pragma once

#include "GUIScreen.h"

#include <cstdint>
#include <string>

class HoldableItem;
class Player;

// The heads-up display: the player's health and the rounds of the held weapons
// against the reserve of the right hand's kind.
class HUDScreen : public GUIScreen
{
public:
    BraxGUI::Element* healthText = nullptr;
    BraxGUI::Element* ammoText = nullptr;
    bool elementsFound = false;

    explicit HUDScreen(BraxGUI::Server* guiServer) : GUIScreen(guiServer) {}

    void Show() override;
    void FindElements();

    // Rewrites both texts from the player's values.
    static void Update(Player& player, HUDScreen& hud);

    // "%d" of the health.
    static std::string HealthText(int health);
    // "rounds / reserve": the magazines of the right hand's gun and, when the
    // right hand holds a gun, of a gun in the left hand; the reserve of the
    // right hand's kind. An empty or gunless right hand shows 0 / 0.
    static std::string AmmoText(const HoldableItem* rightHand, const HoldableItem* leftHand,
                                std::uint32_t pistolReserve, std::uint32_t arReserve);
};
