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
        const std::uint64_t sum = static_cast<std::uint64_t>(value) + static_cast<std::uint32_t>(amount);
        const std::uint64_t cap = static_cast<std::uint32_t>(maximum);
        return static_cast<std::uint32_t>(sum < cap ? sum : cap);
    }
}

Player::Player(World* world) : Actor(world)
{
    ActorComponent* actor = this->sceneNode.GetComponent<ActorComponent>();
    BRAXCORE_ASSERT(actor != nullptr);
    actor->SetMaxHealth(100);
    actor->SetHealth(100);

    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    dynamics->SetCollisionFilter(CollisionGroup_Player, CollisionMask_Player);
    BraxEngine::ProximityComponent* proximity = this->sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    BRAXCORE_ASSERT(proximity != nullptr);
    proximity->SetCollisionFilter(CollisionGroup_Player, CollisionMask_Player);

    this->cameraNode.AddComponent<BraxEngine::CameraComponent>();
    this->cameraNode.DisableOrientationInheritance();
    this->cameraNode.SetPosition(0.0f, 1.75f, 0.0f);
    this->sceneNode.AttachChild(this->cameraNode);

    this->rightHandNode.AddComponent<BraxEngine::ModelComponent>();
    BraxEngine::ModelComponent* left = this->leftHandNode.AddComponent<BraxEngine::ModelComponent>();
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
    this->pistolReserve = 16;
    this->arReserve = 0;
    this->glowSticks = 5;
}

void Player::PickUpPistol()
{
    if (!this->hasPistol1)
        this->hasPistol1 = true;
    else if (!this->hasPistol2)
        this->hasPistol2 = true;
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
    const glm::vec3 to = from + 3.0f * this->cameraNode.GetForwardVector();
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
    if (this->pitch > 90.0f)
        this->pitch = 90.0f;
    if (this->pitch < -90.0f)
        this->pitch = -90.0f;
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
        if (GetHealth() >= GetMaxHealth())
            return false;
        GiveHealth(config.pickupsBaseHealthAmount);
        return true;
    case Pickup::PistolAmmoPack:
    {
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
        if (!this->hasAR)
        {
            this->hasAR = true;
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
    BraxEngine::ProximityComponent* proximity = this->sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    BRAXCORE_ASSERT(proximity != nullptr);
    for (BraxEngine::ProximityComponent::Iterator it(proximity); it.currentNode != nullptr; it.Next())
    {
        BraxEngine::SceneNode* node = it.currentNode;
        if (node == &this->world->exitMarker && this->world->power)
        {
            this->world->game->OnPlayerReachedExit();
            break;
        }
        const PickupComponent* component = node->GetComponent<PickupComponent>();
        if (component == nullptr || component->pickup == nullptr)
            continue;
        if (HandlePickup(*component->pickup))
            this->world->RemoveObject(*component->pickup);
        RefreshHUD();
    }

    Actor::OnUpdate(deltaTime);

    const glm::vec3 position = this->sceneNode.GetWorldPosition();
    BraxEngine::AudioComposer::SetListenerPosition(position.x, position.y, position.z);
}

void Player::OnHealthChanged()
{
    RefreshHUD();
}

void Player::OnDeath()
{
    FPSGame* game = this->world->game;
    if (game->gameOver)
        return;
    game->gameOver = true;
}

void Player::RefreshHUD()
{
    // The heads-up display reads the player's values when it is drawn; there is
    // nothing to push to it yet.
}
