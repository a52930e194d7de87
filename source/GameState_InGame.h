#pragma once

#include "GameState.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Playing: movement keys held, mouse look, fire, the player's other actions,
// and the display or the pause screen.
class GameState_InGame : public GameState
{
public:
    bool moveForward = false;
    bool moveBackward = false;
    bool moveLeft = false;
    bool moveRight = false;

    explicit GameState_InGame(FPSGame* owner) : GameState(owner) {}

    void OnUpdate(double deltaTime) override;
    void OnMouseButtonDown(int button, int x, int y) override;
    void OnKeyPressed(int key) override;
    void OnKeyReleased(int key) override;
    void OnPause() override;
    void OnResume() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The horizontal velocity the held keys give for a view turned by the
    // orientation (yaw in degrees stands in for a view straight up or down,
    // where the view's forward has no horizontal part); y is 0.
    static glm::vec3 MoveVelocity(const glm::quat& view, float yawDegrees, bool forward, bool backward, bool left,
                                  bool right, float speed);
};
