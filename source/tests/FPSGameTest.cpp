/*
 * Drives the whole game without a window, through its events and its Lua script. Tests send key,
 * mouse, focus and size events with Send, call OnUpdate directly and set the game's clock fields
 * totalTime and deltaTime by hand. They cover starting and restarting from the script, pausing,
 * the overhead camera, resizing, reaching the exit, death, the fire rate, and which inputs act
 * while paused or after the game is over. Most tests call Start first, because it switches to the
 * in-game state that their checks assume.
 */
#include "ActorComponent.h"
#include "Player.h"
#include "Switch.h"
#include "WindowlessGameTest.h"

#include <BraxEngine/CameraComponent.h>

#include <cstdint>

namespace
{
    // Key and button codes as the events carry them; 9 and 27 are the ASCII codes for tab and
    // escape, and letter keys are sent as character literals.
    const std::int32_t keyTab = 9;
    const std::int32_t keyEscape = 27;
    const std::int32_t leftButton = 1;
    const std::int32_t rightButton = 2;

    // The game with its GUI's Lua table, started as the menu's Start button starts it.
    class FPSGameTest : public WindowlessGameTest
    {
    protected:
        void Start()
        {
            // Runs the same script call as the menu, and may run again within one test. A failed
            // assertion here returns only from this helper, so the test itself carries on.
            ASSERT_TRUE(this->server->scriptServer.script.Execute("Game.Start()"));
            ASSERT_EQ(&this->game->inGameState, this->game->currentState);
        }

        Player& GetPlayer() { return this->game->world.player; }

        // An element that does not exist counts as not shown.
        bool Shown(const char* id) { return Get(id) != nullptr && Get(id)->IsVisible(); }

        // A click, then the button held past the fire rate through one update.
        void ClickAndHold()
        {
            Send(BraxEngine::GameEvent_MouseButtonDown, leftButton);
            // The clock moves a full second between press and release, far past the fire rate. The
            // one update therefore fires again for the held button, so a ClickAndHold spends two
            // rounds.
            this->game->totalTime += 1.0;
            this->game->OnUpdate();
            Send(BraxEngine::GameEvent_MouseButtonUp, leftButton);
        }
    };

    TEST_F(FPSGameTest, StartCapsTheGlowSticks)
    {
        struct Case
        {
            int cap;
            std::uint32_t glowSticks;
        };
        // A cap of 3 gives 3 glow sticks and a cap of 20 gives 10; both cases fit the smaller of
        // the cap and 10.
        const Case cases[] = {{3, 3}, {20, 10}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.cap);
            this->game->config.playerBaseMaxGlowSticks = c.cap;
            Start();
            EXPECT_EQ(c.glowSticks, GetPlayer().glowSticks);
        }
    }

    TEST_F(FPSGameTest, ASecondGameKeepsTheWeaponsAndMagazines)
    {
        Start();
        Player& player = GetPlayer();
        EXPECT_TRUE(player.hasPistol1);
        EXPECT_FALSE(player.hasPistol2);
        EXPECT_EQ(&player.pistol1, player.rightItem);
        EXPECT_EQ(&player.flashlight, player.leftItem);
        player.pistol1.magazine = 4;
        player.hasAR = true;
        player.ar.magazine = 7;
        player.pistolReserve = 50;
        // A reduced magazine, an extra weapon, a set reserve and 30 damage: the second Start below
        // shows which of these carry over.
        player.GetSceneNode().GetComponent<ActorComponent>()->ApplyDamage(30);

        ASSERT_TRUE(this->server->scriptServer.script.Execute("Game.GoToMainMenu()"));
        Start();
        EXPECT_EQ(4, player.pistol1.magazine);
        EXPECT_TRUE(player.hasPistol2);
        EXPECT_EQ(player.pistol2.GetMagazineSize(), player.pistol2.magazine);
        EXPECT_TRUE(player.hasAR);
        EXPECT_EQ(7, player.ar.magazine);
        // The reserve set to 50 comes back as 16, while health is restored to 100.
        EXPECT_EQ(16u, player.pistolReserve);
        EXPECT_EQ(100, player.GetHealth());
    }

    TEST_F(FPSGameTest, StartInGameShowsTheDisplayAgainAndResumes)
    {
        // The escape key pauses and shows the pause screen. Start then resumes the paused game:
        // HUD back, pause screen gone, mouse captured, crosshair on.
        Start();
        Send(BraxEngine::GameEvent_KeyPressed, keyEscape);
        ASSERT_TRUE(this->game->IsPaused());
        ASSERT_TRUE(Shown("PauseScreen_Main"));

        Start();
        EXPECT_FALSE(this->game->IsPaused());
        EXPECT_FALSE(this->game->world.scene.IsPaused());
        EXPECT_TRUE(Shown("HUDScreen_Main"));
        EXPECT_FALSE(Shown("PauseScreen_Main"));
        EXPECT_TRUE(this->game->captured);
        EXPECT_TRUE(this->game->showCrosshair);
    }

    TEST_F(FPSGameTest, TabTogglesTheOverheadCamera)
    {
        // Without Start, three Tab presses alternate overhead, player, overhead, starting from the
        // player's camera.
        BraxEngine::SceneNode* const expected[] = {&this->game->world.overheadCameraNode,
                                                   &GetPlayer().cameraNode, &this->game->world.overheadCameraNode};
        EXPECT_EQ(&GetPlayer().cameraNode, this->game->viewport.GetCameraNode());
        for (BraxEngine::SceneNode* camera : expected)
        {
            Send(BraxEngine::GameEvent_KeyPressed, keyTab);
            EXPECT_EQ(camera, this->game->viewport.GetCameraNode());
            EXPECT_EQ(camera == &this->game->world.overheadCameraNode, this->game->overheadCamera);
        }
    }

    TEST_F(FPSGameTest, LosingFocusPausesAndRegainingItDoesNotResume)
    {
        Start();
        // Regaining focus leaves the game paused and the mouse free, and a second loss while
        // already paused changes nothing.
        const BraxEngine::GameEventCode events[] = {BraxEngine::GameEvent_LoseFocus,
                                                    BraxEngine::GameEvent_ReceiveFocus,
                                                    BraxEngine::GameEvent_LoseFocus};
        for (BraxEngine::GameEventCode code : events)
        {
            SCOPED_TRACE(code);
            Send(code);
            EXPECT_TRUE(this->game->IsPaused());
            EXPECT_TRUE(this->game->world.scene.IsPaused());
            EXPECT_TRUE(Shown("PauseScreen_Main"));
            EXPECT_FALSE(this->game->captured);
        }
    }

    TEST_F(FPSGameTest, TheWorldTimeIsWhatTheWorldSimulatedNotTheGameTime)
    {
        // At a frame a second the world simulates a fifteenth of each second;
        // a paused game's world stands.
        Start();
        const double start = this->game->worldTime;
        this->game->deltaTime = 1.0;
        for (int frame = 0; frame < 3; ++frame)
            this->game->OnUpdate();
        // Three frames of one second each, at a fifteenth simulated per second, add 3 × 1/15 = 0.2
        // s.
        EXPECT_NEAR(start + 0.2, this->game->worldTime, 1e-4);
        // worldTime is the dynamics world's simulated time itself, so the two match exactly.
        EXPECT_EQ(this->game->world.scene.dynamicsWorld.GetSimulatedTime(), this->game->worldTime);

        Send(BraxEngine::GameEvent_KeyPressed, keyEscape);
        ASSERT_TRUE(this->game->IsPaused());
        const double paused = this->game->worldTime;
        this->game->OnUpdate();
        // A paused game's update leaves worldTime unchanged.
        EXPECT_EQ(paused, this->game->worldTime);
    }

    TEST_F(FPSGameTest, AResizeFeedsOnlyTheCurrentCamera)
    {
        auto* player = GetPlayer().cameraNode.GetComponent<BraxEngine::CameraComponent>();
        auto* overhead = this->game->world.overheadCameraNode.GetComponent<BraxEngine::CameraComponent>();
        // The overhead FOV is noted so the test can show it is untouched while the player's camera
        // is current.
        const float overheadFOV = overhead->fov;
        this->game->config.displayFOV = 70.0f;
        Send(BraxEngine::GameEvent_Size, 800, 600);
        EXPECT_EQ(800u, this->game->viewport.GetWidth());
        EXPECT_EQ(600u, this->game->viewport.GetHeight());
        EXPECT_FLOAT_EQ(70.0f, player->fov);
        // The picture keeps the configured aspect, not the window's.
        EXPECT_FLOAT_EQ(this->game->config.displayAspect, player->aspect);
        EXPECT_FLOAT_EQ(overheadFOV, overhead->fov);

        this->game->config.displayFOV = 50.0f;
        Send(BraxEngine::GameEvent_KeyPressed, keyTab);
        // After Tab the overhead camera is current, so only it takes the new 50, and the player's
        // camera keeps 70.
        Send(BraxEngine::GameEvent_Size, 640, 480);
        EXPECT_EQ(640u, this->game->viewport.GetWidth());
        EXPECT_FLOAT_EQ(50.0f, overhead->fov);
        EXPECT_FLOAT_EQ(70.0f, player->fov);
    }

    TEST_F(FPSGameTest, TheLitExitOfTheFirstLevelWinsOnceAndALaterLevelsExitLeadsOn)
    {
        struct Case
        {
            int levelsGenerated;
            bool won;
        };
        // One level generated means the first level's exit wins. With two, the exit requests the
        // next level and play stays captured on the HUD.
        const Case cases[] = {{1, true}, {2, false}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.levelsGenerated);
            Start();
            this->game->world.levelsGenerated = c.levelsGenerated;
            this->game->OnPlayerReachedExit();
            // The exit is reached twice, and a second arrival must leave the same outcome as the
            // first.
            this->game->OnPlayerReachedExit();
            EXPECT_EQ(c.won, this->game->gameOver);
            EXPECT_EQ(c.won, Shown("WinScreen_Main"));
            EXPECT_EQ(!c.won, Shown("HUDScreen_Main"));
            EXPECT_EQ(!c.won, this->game->captured);
            EXPECT_EQ(!c.won, this->game->nextLevelRequested);
        }
    }

    TEST_F(FPSGameTest, ClicksAndHeldFireStopOnceTheGameIsOverButKeysStillAct)
    {
        Start();
        Player& player = GetPlayer();
        this->game->totalTime = 10.0;
        ClickAndHold();
        // A click and one held update spend two rounds.
        EXPECT_EQ(player.pistol1.GetMagazineSize() - 2, player.pistol1.magazine);

        this->game->OnPlayerReachedExit();
        ASSERT_TRUE(this->game->gameOver);
        const std::int32_t rounds = player.pistol1.magazine;
        ClickAndHold();
        // Once the game is over, neither the click nor the held update spends a round.
        EXPECT_EQ(rounds, player.pistol1.magazine);

        // Keys still act after the end: F empties the left hand.
        Send(BraxEngine::GameEvent_KeyPressed, 'F');
        EXPECT_EQ(nullptr, player.leftItem);
    }

    TEST_F(FPSGameTest, DeathShowsTheLoseScreenOnlyInGame)
    {
        struct Case
        {
            const char* name;
            const char* leaveBy;
            bool shown;
        };
        const Case cases[] = {{"in game", nullptr, true}, {"at the main menu", "Game.GoToMainMenu()", false}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Start();
            if (c.leaveBy != nullptr)
            {
                ASSERT_TRUE(this->server->scriptServer.script.Execute(c.leaveBy));
            }
            // Death always ends the game and frees the mouse, but the lose screen is only shown
            // and current when it happens in game, not after leaving for the main menu.
            GetPlayer().GetSceneNode().GetComponent<ActorComponent>()->ApplyDamage(1000);
            EXPECT_TRUE(this->game->gameOver);
            EXPECT_EQ(c.shown, Shown("LoseScreen_Main"));
            EXPECT_EQ(c.shown, &this->game->inGameGUI.lose == this->game->inGameGUI.current);
            EXPECT_FALSE(this->game->captured);
        }
    }

    TEST_F(FPSGameTest, WhilePausedTheViewMovementAndFireStandButTheOtherKeysAct)
    {
        Start();
        Player& player = GetPlayer();
        player.hasAR = true;
        // W is pressed before the pause, so any movement afterwards would show in the velocity
        // checks below.
        Send(BraxEngine::GameEvent_KeyPressed, 'W');
        Send(BraxEngine::GameEvent_KeyPressed, keyEscape);
        ASSERT_TRUE(this->game->IsPaused());
        // A captured mouse that moved: only the pause keeps the view still.
        this->game->captured = true;
        this->game->offsetX[0] = this->game->offsetX[1] = 30;
        this->game->offsetY[0] = this->game->offsetY[1] = 20;
        const float pitch = player.pitch;
        const float yaw = player.yaw;
        const std::int32_t rounds = player.pistol1.magazine;
        this->game->totalTime = 10.0;
        ClickAndHold();
        this->game->captured = false;
        // View, movement and fire all stood still through the paused update and the click.
        EXPECT_EQ(pitch, player.pitch);
        EXPECT_EQ(yaw, player.yaw);
        EXPECT_EQ(rounds, player.pistol1.magazine);
        EXPECT_EQ(0.0f, player.GetLinearVelocity().x);
        EXPECT_EQ(0.0f, player.GetLinearVelocity().z);

        // A switch straight ahead of the eye, within reach.
        player.pitch = 0.0f;
        player.yaw = 0.0f;
        player.Rotate(0.0f, 0.0f);
        // The switch is placed 2.75 ahead along z and 0.25 below the player's node, facing as the
        // zero pitch and yaw just set.
        Switch* powerSwitch = this->game->world.CreateSwitch();
        const glm::vec3 at = player.GetSceneNode().GetWorldPosition();
        powerSwitch->GetSceneNode().SetPosition(at.x, at.y - 0.25f, at.z + 2.75f);
        this->game->world.scene.AddSceneNode(powerSwitch->GetSceneNode());
        // Five glow sticks, so G's use shows as a count of 4.
        player.glowSticks = 5;

        struct Case
        {
            std::int32_t key;
            bool (*acted)(const Player& player, const Switch& powerSwitch);
        };
        // The cases run in order on the same player; '2' relies on hasAR set above. Each key is
        // pressed and released before its check, and the game must stay paused after every one.
        const Case cases[] = {
            {'2', [](const Player& p, const Switch&) { return p.rightItem == &p.ar; }},
            {'1', [](const Player& p, const Switch&) { return p.rightItem == &p.pistol1; }},
            {'R', [](const Player& p, const Switch&) { return p.rightReloading; }},
            {'F', [](const Player& p, const Switch&) { return p.leftItem == &p.flashlight; }},
            {'G', [](const Player& p, const Switch&) { return p.glowSticks == 4u; }},
            {'E', [](const Player&, const Switch& s) { return s.activated; }},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(static_cast<char>(c.key));
            Send(BraxEngine::GameEvent_KeyPressed, c.key);
            Send(BraxEngine::GameEvent_KeyReleased, c.key);
            EXPECT_TRUE(c.acted(player, *powerSwitch));
            EXPECT_TRUE(this->game->IsPaused());
        }
    }

    TEST_F(FPSGameTest, TheRightButtonDoesNothingInGame)
    {
        Start();
        Player& player = GetPlayer();
        const std::int32_t rounds = player.pistol1.magazine;
        const std::uint32_t glowSticks = player.glowSticks;
        this->game->totalTime = 10.0;
        Send(BraxEngine::GameEvent_MouseButtonDown, rightButton);
        this->game->totalTime += 1.0;
        this->game->OnUpdate();
        Send(BraxEngine::GameEvent_MouseButtonUp, rightButton);
        // The right button spends neither a round nor a glow stick.
        EXPECT_EQ(rounds, player.pistol1.magazine);
        EXPECT_EQ(glowSticks, player.glowSticks);
    }

    TEST_F(FPSGameTest, HeldFireKeepsToTheFireRate)
    {
        Start();
        Player& player = GetPlayer();
        const std::int32_t full = player.pistol1.magazine;
        this->game->totalTime = 10.0;
        Send(BraxEngine::GameEvent_MouseButtonDown, leftButton);
        // Seconds after the click, and the rounds spent by then.
        struct Case
        {
            double after;
            std::int32_t spent;
        };
        // With the button held from totalTime 10, the 0.0 update fires the first round. A second
        // round follows by 0.15, none by 0.2, and a third by 0.3.
        const Case cases[] = {{0.0, 1}, {0.05, 1}, {0.15, 2}, {0.2, 2}, {0.3, 3}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.after);
            this->game->totalTime = 10.0 + c.after;
            this->game->OnUpdate();
            EXPECT_EQ(full - c.spent, player.pistol1.magazine);
        }
        Send(BraxEngine::GameEvent_MouseButtonUp, leftButton);
        this->game->totalTime = 11.0;
        this->game->OnUpdate();
        // After the release, the update at 11.0 spends nothing more: the total stays at three
        // rounds.
        EXPECT_EQ(full - 3, player.pistol1.magazine);
    }
}
