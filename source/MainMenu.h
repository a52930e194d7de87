#pragma once

class FPSGame;

namespace BraxGUI
{
    class Element;
    class Server;
}

// The main-menu document "gui/main-menu.xml". Its buttons act through the
// document's own scripts (the Lua table Game); the pointers are only kept.
class MainMenu
{
public:
    static constexpr const char* documentFileName = "gui/main-menu.xml";

    FPSGame* game;
    BraxGUI::Element* menu = nullptr;
    BraxGUI::Element* startButton = nullptr;
    BraxGUI::Element* exitButton = nullptr;
    bool loaded = false;

    MainMenu(FPSGame* owner, BraxGUI::Server* guiServer) : game(owner), server(guiServer) {}

    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Loads the document once; the server reports a missing file itself.
    void Load();

    BraxGUI::Server* server;
};
