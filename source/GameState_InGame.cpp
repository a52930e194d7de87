/*
 * The playing state. Held movement keys set four flags that OnUpdate turns, through MoveVelocity,
 * into the player's horizontal velocity each frame. Mouse offsets rotate the player, and fire and
 * key actions call the player directly. The game's key map decides which action a key means. While
 * the game is paused, movement, look and fire are skipped, but the world's collector and scene
 * still update. Activation and resume capture the mouse and show the HUD; pause and deactivation
 * release it.
 */
#include "GameState_InGame.h"

#include "FPSGame.h"
#include "HoldableItem.h"
#include "Player.h"
#include "World.h"

#include <BraxGUI/Element.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace
{
    // Below this the flattened forward is too short to give a direction.
    const float minimumFlatLength = 1e-4f;

    // Drops the vertical part, so looking up or down shortens the vector instead of tilting the
    // walk; straight up or down it becomes zero.
    glm::vec3 Flatten(const glm::vec3& v)
    {
        return glm::vec3(v.x, 0.0f, v.z);
    }
}

glm::vec3 GameState_InGame::MoveVelocity(const glm::quat& view, float yawDegrees, bool forward, bool backward,
                                         bool left, bool right, float speed)
{
    glm::vec3 ahead = Flatten(view * glm::vec3(0.0f, 0.0f, -1.0f));
    // Looking straight down, the forward (0, 0, -1) turns into (0, -1, 0) and flattens to zero, so
    // the yaw gives the direction instead: yaw 0 gives (0, 0, -1), yaw 90 gives (-1, 0, 0).
    if (glm::length(ahead) < minimumFlatLength)
    {
        const float yaw = glm::radians(yawDegrees);
        ahead = glm::vec3(-glm::sin(yaw), 0.0f, -glm::cos(yaw));
    }
    ahead = glm::normalize(ahead);
    glm::vec3 side = Flatten(view * glm::vec3(1.0f, 0.0f, 0.0f));
    // The fallback side is ahead turned a quarter: ahead (0, 0, -1) gives side (1, 0, 0), the same
    // as an unturned view's right.
    side = glm::length(side) < minimumFlatLength ? glm::vec3(-ahead.z, 0.0f, ahead.x) : glm::normalize(side);

    glm::vec3 direction(0.0f);
    if (forward)
        direction += ahead;
    if (backward)
        direction -= ahead;
    if (right)
        direction += side;
    if (left)
        direction -= side;
    // Opposite keys cancel to zero, which is left unnormalized; forward with right sums to a
    // length of about 1.41 and is scaled back to speed, so diagonals are not faster.
    if (glm::dot(direction, direction) > 0.0f)
        direction = glm::normalize(direction) * speed;
    return glm::vec3(direction.x, 0.0f, direction.z);
}

void GameState_InGame::OnUpdate(double deltaTime)
{
    World& world = this->game->world;
    Player& player = world.player;
    if (!this->game->IsPaused())
    {
        const glm::vec3 move = MoveVelocity(player.cameraNode.orientation, player.yaw, this->moveForward,
                                            this->moveBackward, this->moveLeft, this->moveRight,
                                            player.GetMovementSpeed());
        const glm::vec3 current = player.GetLinearVelocity();
        // Only the horizontal part is replaced; the current vertical velocity is kept, so falling
        // stays with the physics.
        player.SetLinearVelocity(glm::vec3(move.x, current.y, move.z));

        float dx = 0.0f;
        float dy = 0.0f;
        this->game->GetMouseOffset(dx, dy);
        // The offsets are scaled by the configured speeds and negated; the vertical offset feeds
        // the first angle.
        player.Rotate(this->game->config.playerRotateSpeedX * -dy, this->game->config.playerRotateSpeedY * -dx);

        // Once the game is won or lost the end screen takes the clicks.
        if (!this->game->gameOver && this->game->IsMouseButtonDown(1) &&
            this->game->GetMouseButtonAction(1) == Action_Fire)
            player.Fire(true);
    }
    world.collector.Collect();
    world.scene.Update(deltaTime);
}

void GameState_InGame::OnMouseButtonDown(int button, int x, int y)
{
    (void)x;
    (void)y;
    if (this->game->IsPaused() || this->game->gameOver || button != 1)
        return;
    // Only button 1 fires here, once per press and with false; OnUpdate keeps calling Fire(true)
    // while that button stays down and maps to Action_Fire.
    this->game->world.player.Fire(false);
}

void GameState_InGame::OnKeyPressed(int key)
{
    // Two switches on the same action: this one sets the movement flags, the second runs the
    // one-shot actions.
    switch (this->game->GetKeyAction(key))
    {
    case Action_MoveForward:
        this->moveForward = true;
        break;
    case Action_MoveBackward:
        this->moveBackward = true;
        break;
    case Action_MoveLeft:
        this->moveLeft = true;
        break;
    case Action_MoveRight:
        this->moveRight = true;
        break;
    default:
        break;
    }
    Player& player = this->game->world.player;
    switch (this->game->GetKeyAction(key))
    {
    case Action_Flashlight:
        // The flashlight key toggles: it turns the light off when the left hand already holds it,
        // and selects it otherwise.
        if (player.leftItem != nullptr && player.leftItem->kind == HoldableItem::Kind_Flashlight)
            player.FlashlightOff();
        else
            player.SelectFlashlight();
        break;
    case Action_GlowStick:
        player.ThrowGlowStick();
        break;
    case Action_Pistols:
        player.SelectPistol();
        break;
    case Action_Rifle:
        player.SelectAR();
        break;
    case Action_Reload:
        player.Reload();
        break;
    case Action_Use:
        player.UseSwitch();
        break;
    default:
        break;
    }
}

void GameState_InGame::OnKeyReleased(int key)
{
    switch (this->game->GetKeyAction(key))
    {
    case Action_MoveForward:
        this->moveForward = false;
        break;
    case Action_MoveBackward:
        this->moveBackward = false;
        break;
    case Action_MoveLeft:
        this->moveLeft = false;
        break;
    case Action_MoveRight:
        this->moveRight = false;
        break;
    default:
        break;
    }
}

void GameState_InGame::OnPause()
{
    this->game->ReleaseMouse();
    this->game->inGameGUI.ShowScreen(this->game->inGameGUI.pause);
}

void GameState_InGame::OnResume()
{
    this->game->CaptureMouse();
    this->game->inGameGUI.ShowScreen(this->game->inGameGUI.hud);
}

void GameState_InGame::OnActivate()
{
    InGameGUI& gui = this->game->inGameGUI;
    gui.ShowScreen(gui.hud);
    // Runs after ShowScreen, whose Show lets the HUD find its elements; before that, Update would
    // find none to write.
    HUDScreen::Update(this->game->world.player, gui.hud);
    this->game->CaptureMouse();
    this->game->showCrosshair = true;
}

void GameState_InGame::OnDeactivate()
{
    InGameGUI& gui = this->game->inGameGUI;
    // Hides the whole in-game document; the root is null when the document never loaded.
    if (gui.root != nullptr && gui.root->IsVisible())
        GUIScreen::HideElement(gui.server, gui.root);
    this->game->ReleaseMouse();
    this->game->showCrosshair = false;
}
