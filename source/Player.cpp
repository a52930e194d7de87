/*
 * Runs the player. The constructor sets health and collision filters, builds a camera child
 * holding two hand nodes and a flashlight light, and loads the models the hands can show. The
 * Select calls change which item each hand holds and which model it shows. Fire, Reload and
 * OnUpdate move reloads along using a game-time start stamp on each weapon plus a reloading flag
 * for each hand. OnUpdate also walks the proximity overlaps to reach the exit or collect pickups,
 * and HandlePickup decides whether a pickup is used up. Changes that affect the display end in
 * RefreshHUD.
 */
#include "Player.h"

#include "CollisionGroups.h"
#include "FPSGame.h"
#include "Pickup.h"
#include "PickupComponent.h"
#include "Switch.h"
#include "SwitchComponent.h"
#include "World.h"

#include <BraxCore/Assert.h>
#include <BraxEngine/AudioComposer.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/ProximityComponent.h>
#include <BraxEngine/RayTestCallback.h>
#include <BraxEngine/SpotLightComponent.h>

#include <glm/gtc/quaternion.hpp>

namespace
{
    // The stocks are unsigned; the sum is taken wide so that a large pack
    // cannot wrap a reserve round to a small number.
    std::uint32_t AddCapped(std::uint32_t value, int amount, int maximum)
    {
        // Example: value 30, amount 20 and maximum 40 give a sum of 50, which is returned as 40.
        // At value 40 the result stays 40.
        const std::uint64_t sum = static_cast<std::uint64_t>(value) + static_cast<std::uint32_t>(amount);
        const std::uint64_t cap = static_cast<std::uint32_t>(maximum);
        return static_cast<std::uint32_t>(sum < cap ? sum : cap);
    }
}

namespace
{
    GameConfig* ConfigurationOf(World* world)
    {
        // Null when there is no world or no game behind it.
        return world != nullptr && world->game != nullptr ? &world->game->config : nullptr;
    }
}

Player::Player(World* world)
    : Actor(world), pistol1(this, ConfigurationOf(world)), pistol2(this, ConfigurationOf(world)),
      ar(this, ConfigurationOf(world)), flashlight(this)
{
    ActorComponent* actor = this->sceneNode.GetComponent<ActorComponent>();
    BRAXCORE_ASSERT(actor != nullptr);
    // These are the same starting values that Reset sets again for a new run.
    actor->SetMaxHealth(100);
    actor->SetHealth(100);

    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    dynamics->SetCollisionFilter(CollisionGroup_Player, CollisionMask_Player);
    BraxEngine::ProximityComponent* proximity = this->sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    BRAXCORE_ASSERT(proximity != nullptr);
    proximity->SetCollisionFilter(CollisionGroup_Player, CollisionMask_Player);

    this->cameraNode.AddComponent<BraxEngine::CameraComponent>();
    // The camera turns by the player's own yaw and pitch (see Rotate), not with the body's
    // orientation.
    this->cameraNode.DisableOrientationInheritance();
    // The eye sits 1.75 units above the body's origin, and both the eye position and the eye
    // direction are read from this node.
    this->cameraNode.SetPosition(0.0f, 1.75f, 0.0f);
    this->sceneNode.AttachChild(this->cameraNode);

    this->rightHandNode.AddComponent<BraxEngine::ModelComponent>();
    BraxEngine::ModelComponent* left = this->leftHandNode.AddComponent<BraxEngine::ModelComponent>();
    // The left hand is mirrored by its -0.25 x scale. A negative scale reverses triangle winding,
    // so front faces are culled instead of back faces to keep the hand visible.
    left->cullFrontFaces = true;
    left->cullBackFaces = false;
    this->cameraNode.AttachChild(this->rightHandNode);
    this->cameraNode.AttachChild(this->leftHandNode);
    this->rightHandNode.SetScale(0.25f, 0.25f, 0.25f);
    this->rightHandNode.SetPosition(0.0f, -0.45f, -0.1f);
    this->leftHandNode.SetScale(-0.25f, 0.25f, 0.25f);
    this->leftHandNode.SetPosition(0.0f, -0.45f, -0.1f);

    // Each model is loaded through the hand that will show it, then the hands
    // are emptied: nothing is held before the game selects an item.
    this->rightPistolModel.Load(this->rightHandNode, "models/pistol-with-hand.dae",
                                {"materials/hand.material", "materials/pistol.material"});
    this->leftPistolModel.Load(this->leftHandNode, "models/pistol-with-hand.dae",
                               {"materials/hand.material", "materials/pistol.material"});
    // Only one material is listed for the AR, so only its first mesh gets a new material.
    this->arModel.Load(this->rightHandNode, "models/ar-with-hand.dae", {"materials/ar.material"});
    this->flashlightModel.Load(this->leftHandNode, "models/torch-with-hand.dae",
                               {"materials/hand.material", "materials/flashlight.material"});
    this->rightHandNode.GetComponent<BraxEngine::ModelComponent>()->SetModel(nullptr);
    this->leftHandNode.GetComponent<BraxEngine::ModelComponent>()->SetModel(nullptr);

    this->flashlightNode.SetPosition(-0.08f, -0.09f, -0.25f);
    this->flashlightNode.AddComponent<BraxEngine::SpotLightComponent>();
    this->flashlightNode.AddComponent<BraxEngine::PointLightComponent>();
    this->cameraNode.AttachChild(this->flashlightNode);
}

Player::~Player()
{
    // Out of any scene before the hands let go of models that are about to go.
    this->sceneNode.SetScene(nullptr);
    this->rightHandNode.GetComponent<BraxEngine::ModelComponent>()->SetModel(nullptr);
    this->leftHandNode.GetComponent<BraxEngine::ModelComponent>()->SetModel(nullptr);
}

void Player::Reset()
{
    ActorComponent* actor = this->sceneNode.GetComponent<ActorComponent>();
    BRAXCORE_ASSERT(actor != nullptr);
    actor->SetMaxHealth(100);
    actor->SetHealth(100);
    // Reset refills the stock but does not change which weapons are owned or what their magazines
    // hold.
    this->pistolReserve = 16;
    this->arReserve = 0;
    this->glowSticks = 5;
}

namespace
{
    void FillMagazine(Weapon& weapon)
    {
        // Returns the smaller of magazine + size and size, taken in 64 bits. For any magazine that
        // is not negative, this gives a full magazine: with size 12 and 5 rounds inside, 17 is
        // capped to 12.
        const int size = weapon.GetMagazineSize();
        const std::int64_t sum = static_cast<std::int64_t>(weapon.magazine) + size;
        weapon.magazine = static_cast<std::int32_t>(sum < size ? sum : size);
    }

    Weapon* AsWeapon(HoldableItem* item)
    {
        // Only items that report IsWeapon are downcast. The flashlight or an empty hand gives
        // null, and the callers test for it.
        return item != nullptr && item->IsWeapon() ? static_cast<Weapon*>(item) : nullptr;
    }
}

void Player::PickUpPistol()
{
    // The first pistol sets hasPistol1 and the second sets hasPistol2. A third does nothing here,
    // and HandlePickup turns it into ammo instead.
    if (!this->hasPistol1)
    {
        this->hasPistol1 = true;
        FillMagazine(this->pistol1);
    }
    else if (!this->hasPistol2)
    {
        this->hasPistol2 = true;
        FillMagazine(this->pistol2);
    }
}

void Player::ShowInHand(BraxEngine::SceneNode& hand, BraxEngine::Model* model)
{
    hand.GetComponent<BraxEngine::ModelComponent>()->SetModel(model);
}

void Player::SelectPistol()
{
    if (!this->hasPistol1)
        return;
    // The right hand is not emptied first: a reload running in it goes on.
    this->rightItem = &this->pistol1;
    this->pistol1.OnEquip(this->rightPistolModel.model);
    ShowInHand(this->rightHandNode, this->rightPistolModel.model);
    // Pistol 2 is moved to the left hand only if it is not already there, so selecting again keeps
    // its reload. UnequipLeft first drops whatever the left hand held, the flashlight included.
    if (this->hasPistol2 && this->leftItem != &this->pistol2)
    {
        UnequipLeft();
        this->leftItem = &this->pistol2;
        this->pistol2.OnEquip(this->leftPistolModel.model);
        ShowInHand(this->leftHandNode, this->leftPistolModel.model);
    }
    RefreshHUD();
}

void Player::SelectAR()
{
    // Selecting the AR while it is held is ignored, so its reload is not cancelled.
    if (!this->hasAR || this->rightItem == &this->ar)
        return;
    // Both hands are emptied because the AR is held alone. Emptying a hand also cancels any reload
    // in it.
    UnequipRight();
    UnequipLeft();
    this->rightItem = &this->ar;
    this->ar.OnEquip(this->arModel.model);
    ShowInHand(this->rightHandNode, this->arModel.model);
    RefreshHUD();
}

void Player::SelectFlashlight()
{
    if (!this->hasFlashlight || this->leftItem == &this->flashlight)
        return;
    // The flashlight is held together with pistol 1 in the right hand, so any other right item is
    // dropped and SelectPistol runs. SelectPistol may put pistol 2 in the left hand, and the
    // UnequipLeft just below then drops it again.
    if (this->rightItem != &this->pistol1)
    {
        UnequipRight();
        SelectPistol();
    }
    UnequipLeft();

    // Read at each selection, so a reloaded configuration shows the next time.
    const GameConfig& config = this->world->game->config;
    BraxEngine::Scene* scene = this->flashlightNode.GetScene();
    BraxEngine::SpotLightComponent* spotlight = this->flashlightNode.GetComponent<BraxEngine::SpotLightComponent>();
    BRAXCORE_ASSERT(spotlight != nullptr);
    spotlight->colour = glm::vec3(config.flashlightColourR, config.flashlightColourG, config.flashlightColourB);
    // The inner angle is capped at the outer one: an inner angle of 30 with an outer of 25 gives
    // an inner of 25.
    spotlight->innerAngle = config.flashlightInnerAngle < config.flashlightOuterAngle ? config.flashlightInnerAngle
                                                                                      : config.flashlightOuterAngle;
    spotlight->outerAngle = config.flashlightOuterAngle;
    spotlight->constantAttenuation = config.flashlightConstantAttenuation;
    spotlight->linearAttenuation = config.flashlightLinearAttenuation;
    spotlight->quadraticAttenuation = config.flashlightQuadraticAttenuation;
    // The scene is told about each changed light so that it uses the new values. A node outside
    // any scene skips this.
    if (scene != nullptr)
        scene->OnSceneNodeComponentChanged(this->flashlightNode, *spotlight);
    // A faint fill light around the player.
    BraxEngine::PointLightComponent* fill = this->flashlightNode.GetComponent<BraxEngine::PointLightComponent>();
    // A tenth of the spotlight's colour, with strong falloff. The constant, linear and quadratic
    // terms of 1, 1 and 16 add up to 18 at a distance of 1.
    fill->colour = spotlight->colour * 0.1f;
    fill->constantAttenuation = 1.0f;
    fill->linearAttenuation = 1.0f;
    fill->quadraticAttenuation = 16.0f;
    if (scene != nullptr)
        scene->OnSceneNodeComponentChanged(this->flashlightNode, *fill);

    // Showing the node lights the flashlight. UnequipLeft and FlashlightOff hide it again.
    this->flashlightNode.SetVisible(true);
    this->leftItem = &this->flashlight;
    ShowInHand(this->leftHandNode, this->flashlightModel.model);
    RefreshHUD();
}

void Player::FlashlightOff()
{
    if (this->leftItem != &this->flashlight)
        return;
    this->flashlightNode.SetVisible(false);
    ShowInHand(this->leftHandNode, nullptr);
    this->leftItem = nullptr;
    // Selecting pistol 1 again puts pistol 2 back in the now empty left hand when the player owns
    // it.
    if (this->rightItem == &this->pistol1)
        SelectPistol();
}

void Player::UnequipRight()
{
    if (Weapon* weapon = AsWeapon(this->rightItem))
    {
        // A zero start time reads as not reloading in IsReloading and as finished in
        // CompleteReload, and clearing the flag makes CompleteReload skip this hand.
        weapon->reloadStartTime = 0.0;
        this->rightReloading = false;
    }
    ShowInHand(this->rightHandNode, nullptr);
    this->rightItem = nullptr;
}

void Player::UnequipLeft()
{
    if (Weapon* weapon = AsWeapon(this->leftItem))
    {
        weapon->reloadStartTime = 0.0;
        this->leftReloading = false;
    }
    ShowInHand(this->leftHandNode, nullptr);
    this->leftItem = nullptr;
    this->flashlightNode.SetVisible(false);
}

void Player::Fire(bool held)
{
    // Both hands fire along the same ray, from the camera's position in its forward direction.
    const glm::vec3 eye = GetEyePosition();
    const glm::vec3 direction = GetEyeDirection();
    bool rightDidNotFire = false;
    if (Weapon* weapon = AsWeapon(this->rightItem))
    {
        if (weapon->CanFire(held))
        {
            weapon->Fire(eye, direction);
            weapon->PlayFireAnimation(this->rightHandNode.GetComponent<BraxEngine::ModelComponent>()->model);
            // Recoil is applied as a pitch change through Rotate, so it is clamped to ±90 degrees
            // like mouse movement.
            Rotate(weapon->GetRecoil(), 0.0f);
        }
        else
            rightDidNotFire = true;
        // An empty magazine starts a reload even when this shot could not fire, unless the hand is
        // already reloading.
        if (weapon->magazine == 0 && !this->rightReloading)
            StartReload(*weapon);
    }
    if (Weapon* weapon = AsWeapon(this->leftItem))
    {
        if (weapon->CanFire(held))
        {
            weapon->Fire(eye, direction);
            weapon->PlayFireAnimation(this->leftHandNode.GetComponent<BraxEngine::ModelComponent>()->model);
            // Two pistols kick the view once: the left one's recoil counts only
            // when the right one was there and did not fire.
            if (rightDidNotFire)
                Rotate(weapon->GetRecoil(), 0.0f);
        }
        if (weapon->magazine == 0 && !this->leftReloading)
            StartReload(*weapon);
    }
    RefreshHUD();
}

double Player::GetGameTime() const
{
    return this->world->game->GetTotalTime();
}

bool Player::IsReloading(Weapon& weapon) const
{
    // A start time of 0 means no reload. Otherwise the reload lasts GetReloadTime: a reload
    // started at 10.0 with a time of 1.5 runs through 11.5.
    return weapon.reloadStartTime > 0.0 && GetGameTime() - weapon.reloadStartTime <= weapon.GetReloadTime();
}

void Player::Reload()
{
    if (Weapon* weapon = AsWeapon(this->rightItem))
        StartReload(*weapon);
    if (Weapon* weapon = AsWeapon(this->leftItem))
        StartReload(*weapon);
}

void Player::StartReload(Weapon& weapon)
{
    // A reload already under way is not restarted, so pressing Reload again keeps the first start
    // time.
    if (IsReloading(weapon))
        return;
    weapon.reloadStartTime = GetGameTime();
    weapon.PlayReloadSound();
    // The flag goes on the hand that holds the weapon. A weapon in neither hand gets a start time
    // but no flag, so CompleteReload does not finish it.
    if (this->rightItem == &weapon)
        this->rightReloading = true;
    else if (this->leftItem == &weapon)
        this->leftReloading = true;
}

void Player::FinishReload(Weapon& weapon)
{
    // Only acts once the reload time has run out.
    if (IsReloading(weapon))
        return;
    // Moves rounds from the matching reserve into the magazine. Example: size 12, magazine 3 and
    // reserve 20 give filled = min(23, 12) = 12, so 9 rounds move and the reserve becomes 11. With
    // a reserve of 4, filled is 7 and the reserve drops to 0.
    std::uint32_t& reserve = weapon.kind == HoldableItem::Kind_Pistol ? this->pistolReserve : this->arReserve;
    const std::int64_t size = weapon.GetMagazineSize();
    const std::int64_t sum = static_cast<std::int64_t>(weapon.magazine) + reserve;
    const std::int64_t filled = sum < size ? sum : size;
    const std::int64_t left = static_cast<std::int64_t>(reserve) - (filled - weapon.magazine);
    reserve = static_cast<std::uint32_t>(left < 0 ? 0 : left);
    weapon.magazine = static_cast<std::int32_t>(filled);
}

void Player::CompleteReload(HoldableItem* item, bool& reloading)
{
    if (!reloading)
        return;
    // The flag belongs to the hand: the weapon in it now may not be the one
    // whose reload set it.
    Weapon* weapon = AsWeapon(item);
    BRAXCORE_ASSERT(weapon != nullptr);
    // A zero start time counts as finished, and so does any time past the reload length.
    if (weapon->reloadStartTime <= 0.0 || GetGameTime() - weapon->reloadStartTime > weapon->GetReloadTime())
    {
        FinishReload(*weapon);
        reloading = false;
        RefreshHUD();
    }
}

void Player::ThrowGlowStick()
{
    if (this->glowSticks == 0)
        return;
    // The glow stick is launched from the eye along the view, with the view direction scaled by
    // the configured launch speed.
    this->world->SpawnGlowStick(GetEyePosition(),
                                GetEyeDirection() * this->world->game->config.playerGlowStickLaunchVelocity);
    --this->glowSticks;
    RefreshHUD();
}

glm::vec3 Player::GetEyePosition() const
{
    return this->cameraNode.GetWorldPosition();
}

glm::vec3 Player::GetEyeDirection() const
{
    return this->cameraNode.GetWorldOrientation() * glm::vec3(0.0f, 0.0f, -1.0f);
}

void Player::UseSwitch()
{
    const glm::vec3 from = this->cameraNode.GetWorldPosition();
    // The player can reach 3 units along the camera's forward vector.
    const glm::vec3 to = from + 3.0f * this->cameraNode.GetForwardVector();
    // The ray skips the player's own node and uses the use-ray mask. Only a hit on a node that
    // carries a SwitchComponent activates anything.
    BraxEngine::ClosestRayExceptMeTestCallback callback(&this->sceneNode, CollisionGroup_Player, CollisionMask_UseRay);
    this->world->scene.RayTest(from, to, callback);
    if (callback.hitNode == nullptr)
        return;
    const SwitchComponent* component = callback.hitNode->GetComponent<SwitchComponent>();
    if (component == nullptr)
        return;
    Switch* switchObject = component->powerSwitch;
    BRAXCORE_ASSERT(switchObject != nullptr);
    this->world->ActivateSwitch(*switchObject);
}

void Player::Rotate(float pitchChange, float yawChange)
{
    this->pitch += pitchChange;
    this->yaw += yawChange;
    // Yaw has no bound, but pitch is clamped to -90..90 so the view cannot flip over.
    if (this->pitch > 90.0f)
        this->pitch = 90.0f;
    if (this->pitch < -90.0f)
        this->pitch = -90.0f;
    // The orientation is rebuilt from identity on each call, with yaw applied before pitch,
    // instead of adding small rotations together.
    this->cameraNode.SetOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    this->cameraNode.Rotate(this->yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    this->cameraNode.Rotate(this->pitch, glm::vec3(1.0f, 0.0f, 0.0f));
}

float Player::GetMovementSpeed()
{
    return this->world->game->config.playerBaseWalkSpeed;
}

bool Player::HandlePickup(Pickup& pickup)
{
    const GameConfig& config = this->world->game->config;
    switch (pickup.kind)
    {
    case Pickup::Health:
        // Every case returns false when the pickup would add nothing, and OnUpdate then leaves it
        // in the world.
        if (GetHealth() >= GetMaxHealth())
            return false;
        GiveHealth(config.pickupsBaseHealthAmount);
        return true;
    case Pickup::PistolAmmoPack:
    {
        // Example: reserve 40, pack 20 and maximum 48 give a reserve of 48 and true. At 48 the
        // pack is refused before anything is added.
        if (this->pistolReserve >= static_cast<std::uint32_t>(config.playerBaseMaxPistolRounds))
            return false;
        const std::uint32_t before = this->pistolReserve;
        this->pistolReserve =
            AddCapped(this->pistolReserve, config.pickupsBasePistolAmmoCount, config.playerBaseMaxPistolRounds);
        return this->pistolReserve > before;
    }
    case Pickup::ARAmmoPack:
    {
        if (this->arReserve >= static_cast<std::uint32_t>(config.playerBaseMaxARRounds))
            return false;
        const std::uint32_t before = this->arReserve;
        this->arReserve = AddCapped(this->arReserve, config.pickupsBaseARAmmoCount, config.playerBaseMaxARRounds);
        return this->arReserve > before;
    }
    case Pickup::GlowStick:
    {
        if (this->glowSticks >= static_cast<std::uint32_t>(config.playerBaseMaxGlowSticks))
            return false;
        const std::uint32_t before = this->glowSticks;
        this->glowSticks = AddCapped(this->glowSticks, 1, config.playerBaseMaxGlowSticks);
        return this->glowSticks > before;
    }
    case Pickup::Pistol:
    {
        // A pistol pickup counts as a weapon until both pistols are owned, and after that it
        // counts as pistol ammo.
        if (!this->hasPistol1 || !this->hasPistol2)
        {
            PickUpPistol();
            return true;
        }
        // No condition here: a reserve above the maximum is lowered to it, and
        // the pickup then stays because the reserve did not grow.
        const std::uint32_t before = this->pistolReserve;
        this->pistolReserve =
            AddCapped(this->pistolReserve, config.pickupsBasePistolAmmoCount, config.playerBaseMaxPistolRounds);
        return this->pistolReserve > before;
    }
    case Pickup::AR:
    {
        // The first AR pickup gives the weapon with a full magazine, and later ones count as AR
        // ammo.
        if (!this->hasAR)
        {
            this->hasAR = true;
            FillMagazine(this->ar);
            return true;
        }
        const std::uint32_t before = this->arReserve;
        this->arReserve = AddCapped(this->arReserve, config.pickupsBaseARAmmoCount, config.playerBaseMaxARRounds);
        return this->arReserve > before;
    }
    default:
        return false;
    }
}

void Player::OnUpdate(double deltaTime)
{
    // Each hand's reload completes according to that hand's own flag before this frame's pickups
    // are handled.
    CompleteReload(this->rightItem, this->rightReloading);
    CompleteReload(this->leftItem, this->leftReloading);

    BraxEngine::ProximityComponent* proximity = this->sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    BRAXCORE_ASSERT(proximity != nullptr);
    // Walks every node that overlaps the player's proximity volume this frame.
    for (BraxEngine::ProximityComponent::Iterator it(proximity); it.currentNode != nullptr; it.Next())
    {
        BraxEngine::SceneNode* node = it.currentNode;
        // The exit counts only while the power is on, and the loop stops right after the game is
        // told.
        if (node == &this->world->exitMarker && this->world->power)
        {
            this->world->game->OnPlayerReachedExit();
            break;
        }
        const PickupComponent* component = node->GetComponent<PickupComponent>();
        if (component == nullptr || component->pickup == nullptr)
            continue;
        // The world removes a used pickup. A refused pickup stays where it is and is tested again
        // on every frame of overlap.
        if (HandlePickup(*component->pickup))
            this->world->RemoveObject(*component->pickup);
        RefreshHUD();
    }

    Actor::OnUpdate(deltaTime);

    const glm::vec3 position = this->sceneNode.GetWorldPosition();
    // The audio listener follows the body's position every frame.
    BraxEngine::AudioComposer::SetListenerPosition(position.x, position.y, position.z);
}

void Player::OnHealthChanged()
{
    RefreshHUD();
}

void Player::OnDeath()
{
    FPSGame* game = this->world->game;
    // The gameOver flag stops a second death from being handled again.
    if (game->gameOver)
        return;
    game->gameOver = true;
    // Outside the game (a death at the menu) nothing is shown over the other screen.
    if (game->currentState != &game->inGameState)
        return;
    game->inGameGUI.ShowScreen(game->inGameGUI.lose);
    // The mouse is released so the cursor is free on the lose screen.
    game->ReleaseMouse();
}

void Player::RefreshHUD()
{
    // Every HUD change goes through this call, which passes the whole player to HUDScreen::Update.
    HUDScreen::Update(*this, this->world->game->inGameGUI.hud);
}
