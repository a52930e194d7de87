/*
 * Lays out the main menu and in-game documents in a window-less GUI server and checks, at several
 * window sizes, that every visible element of each screen lies wholly inside the window. The
 * fixture loads both documents at 1280 x 720 and runs one frame. The test then resizes, hides
 * every screen, shows the one under test with the screens it needs, and runs another frame so the
 * change takes effect. It then walks the element tree with ExpectInside, finding each element's
 * rectangle from its parent's absolute corner so that positions add up down the tree.
 */
#include "GUIScreen.h"
#include "GameDataTest.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Rect.h>
#include <BraxGUI/Server.h>
#include <BraxType/FontServer.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
    // The font server is built and loaded only on the first call and is then shared by every test.
    // Its relative paths resolve against the current folder, which GameDataTest::SetUp has already
    // moved to the data folder before SetUp here first calls this.
    BraxType::FontServer& DataFolderFonts()
    {
        static BraxType::FontServer fonts("gui-layout-tests-fonts.cache");
        static bool loaded = fonts.cache.LoadDirectory("engine/fonts");
        (void)loaded;
        return fonts;
    }

    // The shipped documents in a GUI server without a window, laid out at the
    // size the game starts with and then resized as a window would be.
    class GUILayoutTest : public GameDataTest
    {
    protected:
        void SetUp() override
        {
            GameDataTest::SetUp();
            this->server = std::make_unique<BraxGUI::Server>(&DataFolderFonts());
            this->server->SetViewportSize(1280, 720);
            ASSERT_TRUE(this->server->LoadFromFile("gui/main-menu.xml"));
            ASSERT_TRUE(this->server->LoadFromFile("gui/game.xml"));
            Frame();
        }

        void TearDown() override
        {
            this->server.reset();
            GameDataTest::TearDown();
        }

        // One frame handles pending events, steps zero seconds so nothing moves forward in time,
        // and swaps buffers; the tests call it after every show, hide or resize and before reading
        // any rectangle.
        void Frame()
        {
            this->server->HandleEvents();
            this->server->Step(0.0);
            this->server->SwapRCBuffers();
        }

        void Show(const char* id, bool shown)
        {
            BraxGUI::Element* element = this->server->GetElementByID(id);
            ASSERT_NE(nullptr, element) << id;
            if (shown)
                GUIScreen::ShowElement(this->server.get(), element);
            else
                GUIScreen::HideElement(this->server.get(), element);
        }

        // Every visible element under the element, given its parent's place in
        // the window, lies wholly inside a window of the given size, as the
        // drawing places it.
        void ExpectInside(const BraxGUI::Element& element, std::int32_t originX, std::int32_t originY,
                          std::int32_t width, std::int32_t height)
        {
            // A hidden element stops the walk, so nothing in its subtree is checked.
            if (!element.IsVisible())
                return;
            // This clip rectangle is far wider than any tested window, so the absolute rectangle
            // comes back uncut by clipping.
            const BraxGUI::Rect everything{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
            BraxGUI::Rect absolute{}, clipped{}, childrenClip{};
            element.GetClippedRect(originX, originY, everything, absolute, clipped, childrenClip);
            EXPECT_TRUE(absolute.left >= 0 && absolute.top >= 0 && absolute.right <= width && absolute.bottom <= height)
                << element.id << " at (" << absolute.left << ", " << absolute.top << ") - (" << absolute.right << ", "
                << absolute.bottom << ")";
            for (const BraxGUI::Element* child = element.firstChild; child != nullptr; child = child->nextSibling)
                ExpectInside(*child, absolute.left, absolute.top, width, height);
        }

        std::unique_ptr<BraxGUI::Server> server;
    };
}

TEST_F(GUILayoutTest, EveryScreenStaysWholeInTheWindowAtEverySize)
{
    struct Size { std::int32_t width, height; };
    // The last size repeats the first, so the layout is also checked after shrinking and growing
    // back.
    const Size sizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {1280, 720}};
    // Each screen with the screens that show with it: the display stays under
    // the pause, win and lose screens.
    struct Screen { const char* id; const char* under; };
    const Screen screens[] = {{"MainMenu", nullptr},
                              {"HUDScreen_Main", nullptr},
                              {"PauseScreen_Main", "HUDScreen_Main"},
                              {"WinScreen_Main", nullptr},
                              {"LoseScreen_Main", nullptr}};
    const char* all[] = {"MainMenu", "InGameGUI_Main", "HUDScreen_Main", "PauseScreen_Main", "WinScreen_Main",
                         "LoseScreen_Main"};
    for (const Size& size : sizes)
    {
        this->server->SetViewportSize(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height));
        Frame();
        for (const Screen& screen : screens)
        {
            SCOPED_TRACE(std::string(screen.id) + " at " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            for (const char* id : all)
                Show(id, false);
            // Every screen except the main menu is shown together with InGameGUI_Main.
            if (std::string(screen.id) != "MainMenu")
                Show("InGameGUI_Main", true);
            if (screen.under != nullptr)
                Show(screen.under, true);
            Show(screen.id, true);
            Frame();
            BraxGUI::Element* root = this->server->GetElementByID(screen.id);
            ASSERT_NE(nullptr, root);
            ExpectInside(*root, 0, 0, size.width, size.height);
            if (screen.under != nullptr)
                ExpectInside(*this->server->GetElementByID(screen.under), 0, 0, size.width, size.height);
        }
    }
}
