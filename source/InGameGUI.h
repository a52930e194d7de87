#pragma once

#include "GUIScreen.h"
#include "HUDScreen.h"

class FPSGame;

// The in-game document "gui/game.xml": its root and the four screens, of which
// one is shown at a time.
class InGameGUI
{
public:
    FPSGame* game;
    BraxGUI::Element* root = nullptr;
    HUDScreen hud;
    PauseScreen pause;
    WinScreen win;
    LoseScreen lose;
    GUIScreen* current = nullptr;
    bool loaded = false;

    InGameGUI(FPSGame* owner, BraxGUI::Server* guiServer);

    InGameGUI(const InGameGUI&) = delete;
    InGameGUI& operator=(const InGameGUI&) = delete;

    // Loads the document once; a failed load is tried again by the next call.
    void Load();
    // Makes the root visible and shows the screen in place of the last one shown.
    void ShowScreen(GUIScreen& screen);

    BraxGUI::Server* server;
};
