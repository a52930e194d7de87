/*
 * Holds the in-game document and its four screens, all made on one GUI server. The document loads
 * on the first ShowScreen, which then shows the root and swaps the current screen for the new one.
 */
#include "InGameGUI.h"

#include <BraxEngine/Log.h>
#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>

InGameGUI::InGameGUI(FPSGame* owner, BraxGUI::Server* guiServer)
    : game(owner), hud(guiServer), pause(guiServer), win(guiServer), lose(guiServer), server(guiServer)
{
}

void InGameGUI::Load()
{
    // A game without a GUI server (the game's object tests) has nothing to load.
    if (this->loaded || this->server == nullptr)
        return;
    if (!this->server->LoadFromFile("gui/game.xml"))
    {
        BraxEngine::PostError("%s", "Error loading in-game GUI.");
        return;
    }
    this->loaded = true;
    this->root = this->server->GetElementByID("InGameGUI_Main");
}

void InGameGUI::ShowScreen(GUIScreen& screen)
{
    if (!this->loaded)
        Load();
    // A failed load or a missing root shows nothing and keeps the current screen.
    if (this->root == nullptr)
        return;
    GUIScreen::ShowElement(this->server, this->root);
    if (this->current != nullptr)
        this->current->Hide();
    this->current = &screen;
    screen.Show();
}
