/*
 * The main-menu state. Activation frees the mouse, hides the crosshair and shows the menu, loading
 * its document on first use. Deactivation hides the menu only when it is loaded.
 */
#include "GameState_MainMenu.h"

#include "FPSGame.h"

void GameState_MainMenu::OnActivate()
{
    this->game->ReleaseMouse();
    this->game->showCrosshair = false;
    MainMenu& menu = this->game->mainMenu;
    if (!menu.loaded)
    {
        menu.Load();
        if (!menu.loaded)
            return;
    }
    GUIScreen::ShowElement(menu.server, menu.menu);
}

void GameState_MainMenu::OnDeactivate()
{
    MainMenu& menu = this->game->mainMenu;
    if (menu.loaded)
        GUIScreen::HideElement(menu.server, menu.menu);
}
