#pragma once

class GameConfig;

namespace BraxEngine
{
    class CameraComponent;
}

// Gives the player's camera the configured projection. The camera's own field
// of view is twice the picture's vertical angle, as the configured value is,
// so the value goes in as it stands: "Display.FOV = 90" shows 45 degrees.
void SetDisplayProjection(BraxEngine::CameraComponent& camera, const GameConfig& config);
