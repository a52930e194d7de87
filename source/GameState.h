#pragma once

class FPSGame;

// What the game is doing: the game forwards its update, input, pause and
// activation calls to the current state, which turns them into player actions
// and into the screen that is shown. Every operation does nothing here.
class GameState
{
public:
    // The actions that the game's key and button maps give (0 is none).
    enum Action : int
    {
        Action_None = 0,
        Action_MoveForward = 1,
        Action_MoveBackward = 2,
        Action_MoveLeft = 3,
        Action_MoveRight = 4,
        Action_Flashlight = 5,
        Action_GlowStick = 6,
        Action_Fire = 7,
        Action_Pistols = 8,
        Action_Rifle = 9,
        Action_Reload = 10,
        Action_Use = 11
    };

    FPSGame* game;

    explicit GameState(FPSGame* owner) : game(owner) {}
    virtual ~GameState() = default;

    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    virtual void OnUpdate(double deltaTime) { (void)deltaTime; }
    // A second per-frame hook that nothing calls.
    virtual void OnPostUpdate(double deltaTime) { (void)deltaTime; }
    virtual void OnMouseButtonDown(int button, int x, int y) { (void)button; (void)x; (void)y; }
    virtual void OnMouseButtonUp(int button, int x, int y) { (void)button; (void)x; (void)y; }
    virtual void OnKeyPressed(int key) { (void)key; }
    virtual void OnKeyReleased(int key) { (void)key; }
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
};
