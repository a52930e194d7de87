/*
 * Draws the HUD. The first Show looks up the root and the two text elements by ID. Update formats
 * health and ammo and writes them into whichever elements were found, so it writes nothing until a
 * Show has run.
 */
#include "HUDScreen.h"

#include "HoldableItem.h"
#include "Player.h"
#include "Weapon.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>

#include <cstdio>

void HUDScreen::FindElements()
{
    // Set before the lookups, so an ID that is missing leaves its element null and is not searched
    // for again.
    this->elementsFound = true;
    this->root = this->server->GetElementByID("HUDScreen_Main");
    this->healthText = this->server->GetElementByID("HUDScreen_HealthText");
    this->ammoText = this->server->GetElementByID("HUDScreen_AmmoText");
}

void HUDScreen::Show()
{
    if (!this->elementsFound)
        FindElements();
    ShowRoot();
}

std::string HUDScreen::HealthText(int health)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", health);
    return text;
}

std::string HUDScreen::AmmoText(const HoldableItem* rightHand, const HoldableItem* leftHand,
                                std::uint32_t pistolReserve, std::uint32_t arReserve)
{
    std::uint32_t reserve = 0;
    std::uint32_t rounds = 0;
    if (rightHand != nullptr && rightHand->IsWeapon())
    {
        reserve = rightHand->kind == HoldableItem::Kind_Pistol ? pistolReserve : arReserve;
        // A right pistol with 7 rounds, a left pistol with 5 and 40 in the pistol reserve gives
        // "12 / 40"; the left magazine counts only under a right-hand weapon.
        rounds = static_cast<std::uint32_t>(static_cast<const Weapon*>(rightHand)->magazine);
        if (leftHand != nullptr && leftHand->IsWeapon())
            rounds += static_cast<std::uint32_t>(static_cast<const Weapon*>(leftHand)->magazine);
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%u / %u", rounds, reserve);
    return text;
}

void HUDScreen::Update(Player& player, HUDScreen& hud)
{
    if (hud.healthText != nullptr)
        hud.healthText->SetText(HealthText(player.GetHealth()).c_str());
    if (hud.ammoText != nullptr)
    {
        hud.ammoText->SetText(
            AmmoText(player.rightItem, player.leftItem, player.pistolReserve, player.arReserve).c_str());
    }
}
