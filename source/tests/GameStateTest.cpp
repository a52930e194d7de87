/*
 * Tests the game's state switching, in-game screens, key bindings, movement velocity and HUD texts
 * on an FPSGame built without a window by WindowlessGameTest, whose Get helper finds GUI elements
 * by ID. Switching states is expected to show and hide the documents and to set mouse capture and
 * the crosshair. ShowScreen is expected to leave one of the four in-game screens visible, and the
 * key handlers to set pause and movement flags. MoveVelocity and the HUDScreen text helpers are
 * static and are tested without a game.
 */
#include "HUDScreen.h"
#include "WindowlessGameTest.h"
#include "Weapon.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>

class GameStateTest : public WindowlessGameTest
{
};

TEST_F(GameStateTest, MainMenuLoadsShowsAndHidesItsDocument)
{
    FPSGame& g = *this->game;
    // Capture and crosshair start switched on so the switch to the main menu can be seen turning
    // them off.
    g.captured = true;
    g.showCrosshair = true;
    g.SwitchState(g.mainMenuState);
    ASSERT_TRUE(g.mainMenu.loaded);
    ASSERT_NE(nullptr, g.mainMenu.menu);
    EXPECT_EQ(Get("MainMenu_StartGame"), g.mainMenu.startButton);
    EXPECT_EQ(Get("MainMenu_Exit"), g.mainMenu.exitButton);
    EXPECT_NE(nullptr, g.mainMenu.startButton);
    EXPECT_NE(nullptr, g.mainMenu.exitButton);
    EXPECT_TRUE(g.mainMenu.menu->IsVisible());
    EXPECT_FALSE(g.captured);
    EXPECT_FALSE(g.showCrosshair);

    // Switching to the current state does nothing; leaving hides the menu.
    g.SwitchState(g.mainMenuState);
    EXPECT_TRUE(g.mainMenu.menu->IsVisible());
    g.SwitchState(g.inGameState);
    EXPECT_FALSE(g.mainMenu.menu->IsVisible());
    EXPECT_TRUE(g.captured);
    EXPECT_TRUE(g.showCrosshair);
    EXPECT_EQ(&g.inGameGUI.hud, g.inGameGUI.current);
    g.SwitchState(g.mainMenuState);
    EXPECT_TRUE(g.mainMenu.menu->IsVisible());
    EXPECT_FALSE(g.inGameGUI.root->IsVisible());
    EXPECT_FALSE(g.captured);
}

TEST_F(GameStateTest, InGameScreensReplaceEachOther)
{
    FPSGame& g = *this->game;
    InGameGUI& gui = g.inGameGUI;
    gui.ShowScreen(gui.hud);
    ASSERT_TRUE(gui.loaded);
    ASSERT_NE(nullptr, gui.root);
    ASSERT_NE(nullptr, gui.hud.healthText);
    ASSERT_NE(nullptr, gui.hud.ammoText);

    struct Step
    {
        GUIScreen* shown;
        const char* visibleID;
    };
    // The repeated win step checks that showing a screen that is already shown keeps it the only
    // one visible.
    const Step steps[] = {
        {&gui.hud, "HUDScreen_Main"},     {&gui.pause, "PauseScreen_Main"}, {&gui.hud, "HUDScreen_Main"},
        {&gui.lose, "LoseScreen_Main"},   {&gui.win, "WinScreen_Main"},     {&gui.win, "WinScreen_Main"},
    };
    const char* const screens[] = {"HUDScreen_Main", "PauseScreen_Main", "WinScreen_Main", "LoseScreen_Main"};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.visibleID);
        gui.ShowScreen(*step.shown);
        EXPECT_TRUE(gui.root->IsVisible());
        for (const char* id : screens)
        {
            SCOPED_TRACE(id);
            EXPECT_EQ(std::string(id) == step.visibleID, Get(id)->IsVisible());
        }
    }
}

TEST_F(GameStateTest, EscapePausesAndResumesUnlessTheGameIsOver)
{
    FPSGame& g = *this->game;
    g.SwitchState(g.inGameState);
    InGameGUI& gui = g.inGameGUI;

    // The first press of 27 pauses, frees the mouse and swaps the HUD for the pause screen; the
    // second press resumes to the HUD.
    g.OnKeyPressed(27);
    EXPECT_TRUE(g.paused);
    EXPECT_FALSE(g.captured);
    EXPECT_TRUE(Get("PauseScreen_Main")->IsVisible());
    EXPECT_FALSE(Get("HUDScreen_Main")->IsVisible());

    g.OnKeyPressed(27);
    EXPECT_FALSE(g.paused);
    EXPECT_TRUE(g.captured);
    EXPECT_EQ(&gui.hud, gui.current);
    EXPECT_TRUE(Get("HUDScreen_Main")->IsVisible());

    // Once gameOver is set, the same key neither pauses nor replaces the lose screen.
    g.gameOver = true;
    gui.ShowScreen(gui.lose);
    g.OnKeyPressed(27);
    EXPECT_FALSE(g.paused);
    EXPECT_TRUE(Get("LoseScreen_Main")->IsVisible());
}

TEST_F(GameStateTest, MissingElementsAreSkippedAndNotLookedUpAgain)
{
    // A document of its own, without the ammunition text or the pause screen.
    ASSERT_TRUE(this->server->LoadFromXML("<div id='InGameGUI_Main'><div id='HUDScreen_Main'>"
                                          "<div id='HUDScreen_HealthText'>0</div></div></div>"));
    FPSGame& g = *this->game;
    InGameGUI& gui = g.inGameGUI;
    // loaded and root are set by hand so ShowScreen works on this small document.
    gui.loaded = true;
    gui.root = Get("InGameGUI_Main");
    gui.ShowScreen(gui.hud);
    // elementsFound records that the lookup has run, not that every element was found: the
    // ammunition text is missing, yet the flag is true.
    EXPECT_TRUE(gui.hud.elementsFound);
    EXPECT_NE(nullptr, gui.hud.healthText);
    EXPECT_EQ(nullptr, gui.hud.ammoText);
    gui.ShowScreen(gui.pause);
    EXPECT_TRUE(gui.pause.elementFound);
    EXPECT_EQ(nullptr, gui.pause.root);
    // Showing the pause screen still hides the HUD, even though the pause screen has no root of
    // its own.
    EXPECT_FALSE(Get("HUDScreen_Main")->IsVisible());

    // Made later, the element is still not found: a screen looks once.
    BraxGUI::Element* late = this->server->CreateElement("PauseScreen_Main");
    gui.ShowScreen(gui.pause);
    EXPECT_EQ(nullptr, gui.pause.root);
    (void)late;
}

TEST_F(GameStateTest, KeyBindingsAndMovementFlags)
{
    FPSGame& g = *this->game;
    struct Case
    {
        int input;
        int action;
    };
    // Pairs of input code and expected action; the last three keys, like mouse button 3 below, are
    // expected to give action 0.
    const Case keys[] = {{87, 1}, {83, 2}, {65, 3}, {68, 4}, {70, 5}, {71, 6}, {49, 8},
                         {50, 9}, {82, 10}, {69, 11}, {27, 0}, {9, 0}, {32, 0}};
    for (const Case& c : keys)
    {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(c.action, g.GetKeyAction(c.input));
    }
    EXPECT_EQ(7, g.GetMouseButtonAction(1));
    EXPECT_EQ(6, g.GetMouseButtonAction(2));
    EXPECT_EQ(0, g.GetMouseButtonAction(3));

    GameState_InGame& state = g.inGameState;
    state.OnKeyPressed(87);
    state.OnKeyPressed(68);
    EXPECT_TRUE(state.moveForward);
    EXPECT_TRUE(state.moveRight);
    state.OnKeyReleased(87);
    EXPECT_FALSE(state.moveForward);
    EXPECT_TRUE(state.moveRight);
    // Releasing 70, which was never pressed, leaves moveRight set.
    state.OnKeyReleased(70);
    EXPECT_TRUE(state.moveRight);
}

TEST(GameStateMovementTest, HeldKeysGiveTheVelocity)
{
    // The identity rotation faces along -z, so forward alone gives (0, 0, -speed).
    const glm::quat straight(1.0f, 0.0f, 0.0f, 0.0f);
    const float speed = 10.0f;
    struct Case
    {
        const char* name;
        bool forward, backward, left, right;
        glm::vec3 expected;
    };
    // Two held directions at right angles are scaled to the full speed: each axis gets 10 /
    // sqrt(2), about 7.071, and the length stays 10.
    const float d = speed / std::sqrt(2.0f);
    const Case cases[] = {
        {"none", false, false, false, false, {0, 0, 0}},
        {"forward", true, false, false, false, {0, 0, -speed}},
        {"forward and backward", true, true, false, false, {0, 0, 0}},
        {"forward and right", true, false, false, true, {d, 0, -d}},
        {"back and left", false, true, true, false, {-d, 0, d}},
        {"all four", true, true, true, true, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const glm::vec3 v = GameState_InGame::MoveVelocity(straight, 0.0f, c.forward, c.backward, c.left, c.right, speed);
        EXPECT_NEAR(c.expected.x, v.x, 1e-4f);
        // Movement stays on the ground plane, with y exactly zero.
        EXPECT_EQ(0.0f, v.y);
        EXPECT_NEAR(c.expected.z, v.z, 1e-4f);
    }
}

TEST(GameStateMovementTest, LookingStraightUpOrDownStillMovesFinitely)
{
    // At or near a pole the view has almost no ground direction, yet the expected velocity depends
    // on the yaw alone. For yaw 90 it is about (-5, 0, 0) at every pitch.
    for (float yaw : {0.0f, 90.0f, -135.0f})
    {
        for (float pitch : {90.0f, -90.0f, 89.9999f})
        {
            SCOPED_TRACE(yaw);
            SCOPED_TRACE(pitch);
            const glm::quat view = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
            const glm::vec3 v = GameState_InGame::MoveVelocity(view, yaw, true, false, false, false, 5.0f);
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
            EXPECT_NEAR(5.0f, glm::length(v), 1e-3f);
            // Straight ahead is the yaw's direction on the ground.
            EXPECT_NEAR(-std::sin(glm::radians(yaw)) * 5.0f, v.x, 1e-2f);
            EXPECT_NEAR(-std::cos(glm::radians(yaw)) * 5.0f, v.z, 1e-2f);
        }
    }
}

TEST(HUDScreenTextTest, HealthAndAmmunitionTexts)
{
    // Health is printed as a plain integer, negative values included.
    EXPECT_EQ("100", HUDScreen::HealthText(100));
    EXPECT_EQ("-5", HUDScreen::HealthText(-5));

    Weapon pistol1(nullptr, HoldableItem::Kind_Pistol, nullptr);
    Weapon pistol2(nullptr, HoldableItem::Kind_Pistol, nullptr);
    Weapon rifle(nullptr, HoldableItem::Kind_AR, nullptr);
    Flashlight flashlight(nullptr);
    pistol1.magazine = 10;
    pistol2.magazine = 7;
    rifle.magazine = 30;
    struct Case
    {
        const char* name;
        const HoldableItem* right;
        const HoldableItem* left;
        const char* text;
    };
    // The last two AmmoText arguments are reserves: 16 appears with pistols and 120 with the
    // rifle. Two pistols add their magazines, 10 + 7 = 17, and a flashlight in the left hand is
    // ignored. With no weapon, or with a flashlight in the right hand, the text is 0 / 0.
    const Case cases[] = {
        {"two pistols", &pistol1, &pistol2, "17 / 16"},
        {"pistol and flashlight", &pistol1, &flashlight, "10 / 16"},
        {"rifle", &rifle, nullptr, "30 / 120"},
        {"empty hands", nullptr, nullptr, "0 / 0"},
        {"flashlight in the right hand", &flashlight, &pistol2, "0 / 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, HUDScreen::AmmoText(c.right, c.left, 16, 120));
    }
}
