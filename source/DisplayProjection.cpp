/*
 * Hands the configured field of view, aspect and depth range to the camera unchanged.
 */
#include "DisplayProjection.h"

#include "GameConfig.h"

#include <BraxEngine/CameraComponent.h>

void SetDisplayProjection(BraxEngine::CameraComponent& camera, const GameConfig& config)
{
    camera.Set3DProjection(config.displayFOV, config.displayAspect, config.displayZNear, config.displayZFar);
}
