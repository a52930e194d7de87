#pragma once

#include "Actor.h"
#include "HoldableItem.h"
#include "LoadedModel.h"
#include "Weapon_AR.h"
#include "Weapon_Pistol.h"

#include <BraxEngine/SceneNode.h>

#include <cstdint>

class Pickup;
class World;

// The one character the user controls: an actor with an eye (the camera node),
// two hands under the eye that show the held items' models, the flashlight's
// lights, the ammunition reserves and glow sticks, and the user's actions.
class Player : public Actor
{
public:
    // The eye, 1.75 above the feet; it keeps its own orientation (the view).
    BraxEngine::SceneNode cameraNode;
    BraxEngine::SceneNode rightHandNode;
    // Mirrored through a negative x scale, so it culls front faces instead.
    BraxEngine::SceneNode leftHandNode;
    BraxEngine::SceneNode flashlightNode;

    // Right: pistol 1, the rifle or nothing. Left: pistol 2, the flashlight or nothing.
    HoldableItem* rightItem = nullptr;
    HoldableItem* leftItem = nullptr;
    Weapon_Pistol pistol1;
    Weapon_Pistol pistol2;
    Weapon_AR ar;
    Flashlight flashlight;

    bool hasPistol1 = false;
    bool hasPistol2 = false;
    bool hasAR = false;
    bool hasFlashlight = false;
    std::uint32_t glowSticks = 0;
    std::uint32_t pistolReserve = 16;
    std::uint32_t arReserve = 0;
    // A reload belongs to the hand, not to the weapon in it.
    bool rightReloading = false;
    bool leftReloading = false;

    // Owned here with the materials put on them; the hands only show them.
    LoadedModel rightPistolModel;
    LoadedModel leftPistolModel;
    LoadedModel arModel;
    LoadedModel flashlightModel;

    // Degrees; pitch stays within [-90, 90], yaw is unbounded.
    float pitch = 0.0f;
    float yaw = 0.0f;

    explicit Player(World* world);
    ~Player() override;

    // Health and stocks for a new game; items, hands, magazines and the view stay.
    void Reset();
    // Owns the first pistol not yet owned with a full magazine; no hand changes.
    void PickUpPistol();

    // Pistol 1 into the right hand, and pistol 2 into the left when owned.
    void SelectPistol();
    // The rifle alone, in the right hand.
    void SelectAR();
    // The lit flashlight into the left hand; the rifle makes way for pistol 1.
    void SelectFlashlight();
    void FlashlightOff();
    // Empty one hand, cancelling its reload.
    void UnequipRight();
    void UnequipLeft();

    // held: the button is kept down (the fire rate applies); false for a click.
    void Fire(bool held);
    void Reload();
    void StartReload(Weapon& weapon);
    void FinishReload(Weapon& weapon);
    void ThrowGlowStick();

    // Activates the power switch within 3 units in front of the eye; only
    // switches stop the ray.
    void UseSwitch();

    void Rotate(float pitchChange, float yawChange);

    float GetMovementSpeed() override;
    void OnUpdate(double deltaTime) override;
    void OnHealthChanged() override;
    void OnDeath() override;

    // The eye's world position and the direction it looks along.
    glm::vec3 GetEyePosition() const;
    glm::vec3 GetEyeDirection() const;

    // Applies a pickup the player touches by its kind; true when it is taken
    // (the caller then removes it from the world).
    bool HandlePickup(Pickup& pickup);

private:
    double GetGameTime() const;
    // A weapon's reload has started and its time has not yet passed.
    bool IsReloading(Weapon& weapon) const;
    // Finishes the reload of one hand once its time is up.
    void CompleteReload(HoldableItem* item, bool& reloading);
    void ShowInHand(BraxEngine::SceneNode& hand, BraxEngine::Model* model);
    void RefreshHUD();
};
