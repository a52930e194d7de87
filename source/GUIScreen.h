#pragma once

namespace BraxGUI
{
    class Element;
    class Server;
}

// One screen of a GUI document: an element shown and hidden only through the
// "visible" attribute of its own style class. Elements belong to the server.
class GUIScreen
{
public:
    BraxGUI::Server* server;
    BraxGUI::Element* root = nullptr;

    explicit GUIScreen(BraxGUI::Server* guiServer) : server(guiServer) {}
    virtual ~GUIScreen() = default;

    GUIScreen(const GUIScreen&) = delete;
    GUIScreen& operator=(const GUIScreen&) = delete;

    virtual void Show() {}
    virtual void Hide();

    // The element's own "visible" set to true or false, when it differs; the
    // ancestors are not consulted. Nothing happens without an element.
    static void ShowElement(BraxGUI::Server* server, BraxGUI::Element* element);
    static void HideElement(BraxGUI::Server* server, BraxGUI::Element* element);
    // The element's own resolved "visible", whatever its ancestors say.
    static bool IsOwnVisible(const BraxGUI::Element* element);

protected:
    // Shows root when it exists and is not visible.
    void ShowRoot();
};

// The pause, win and lose screens: one element each, looked up once.
class SingleElementScreen : public GUIScreen
{
public:
    bool elementFound = false;

    SingleElementScreen(BraxGUI::Server* guiServer, const char* rootID) : GUIScreen(guiServer), id(rootID) {}
    void Show() override;

private:
    const char* id;
};

class PauseScreen : public SingleElementScreen
{
public:
    explicit PauseScreen(BraxGUI::Server* guiServer) : SingleElementScreen(guiServer, "PauseScreen_Main") {}
};

class WinScreen : public SingleElementScreen
{
public:
    explicit WinScreen(BraxGUI::Server* guiServer) : SingleElementScreen(guiServer, "WinScreen_Main") {}
};

class LoseScreen : public SingleElementScreen
{
public:
    explicit LoseScreen(BraxGUI::Server* guiServer) : SingleElementScreen(guiServer, "LoseScreen_Main") {}
};
