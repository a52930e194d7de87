/*
 * Builds a power switch: its node carries a SwitchComponent pointing back here so the player's use
 * ray can find it, plus its model, a body only the player meets and the idle take from the
 * configuration. Activate latches the switch on and plays the lever's take once.
 */
#include "Switch.h"

#include "CollisionGroups.h"
#include "GameConfig.h"
#include "SwitchComponent.h"

#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>

namespace
{
    void PlayFrame(BraxEngine::Model* model, int startKey, int endKey, double transitionTime)
    {
        if (model == nullptr)
            return;
        BraxEngine::AnimationSequence sequence;
        sequence.AddFrame(static_cast<uint32_t>(startKey), static_cast<uint32_t>(endKey), transitionTime, false);
        model->animation.Play(sequence);
    }
}

Switch::Switch(World* world, const GameConfig& config) : world(world), config(config)
{
    this->sceneNode.AddComponent<SwitchComponent>()->powerSwitch = this;
    this->model.Load(this->sceneNode, "models/powerswitch.dae", {"materials/powerswitch.material"});
    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.AddComponent<BraxEngine::DynamicsComponent>();
    // A box 1.5 wide, 1 high and 0.5 deep, centred 2 up and 4 along -z from the node.
    dynamics->AddBoxCollisionShape(0.75f, 0.5f, 0.25f, 0.0f, 2.0f, -4.0f);
    dynamics->SetCollisionFilter(CollisionGroup_SwitchBody, CollisionMask_PlayerOnly);
    PlayFrame(this->model.model, config.animationsPowerSwitchIdleStart, config.animationsPowerSwitchIdleEnd, 0.0);
}

Switch::~Switch()
{
    // Out of the scene and off its parent first, then the model component is emptied, and only
    // then is the model released.
    this->sceneNode.SetScene(nullptr);
    if (this->sceneNode.parent != nullptr)
        this->sceneNode.parent->DetachChild(this->sceneNode);
    if (BraxEngine::ModelComponent* component = this->sceneNode.GetComponent<BraxEngine::ModelComponent>())
        component->SetModel(nullptr);
    this->model.Release();
}

void Switch::Activate()
{
    if (this->activated)
        return;
    this->activated = true;
    PlayFrame(this->model.model, this->config.animationsPowerSwitchSwitchStart,
              this->config.animationsPowerSwitchSwitchEnd, 1.0);
}
