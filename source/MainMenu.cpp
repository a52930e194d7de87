/*
 * Loads the menu document at most once and keeps its three elements. A failed load leaves loaded
 * false, so a later call tries again.
 */
#include "MainMenu.h"

#include <BraxGUI/Server.h>

void MainMenu::Load()
{
    if (this->loaded || this->server == nullptr)
        return;
    if (!this->server->LoadFromFile(documentFileName))
        return;
    this->menu = this->server->GetElementByID("MainMenu");
    this->startButton = this->server->GetElementByID("MainMenu_StartGame");
    this->exitButton = this->server->GetElementByID("MainMenu_Exit");
    this->loaded = true;
}
