/*
 * Runs the window library against a live X display. It checks how a window is created and sized,
 * that deletion depends on the DeleteHandle mark, that a missing display reports an error, how
 * cursor kinds and visibility work, pointer capture, swapping in a new X visual behind the same
 * handle, and cursor calls from a second thread. ShownWindow gives the tests that need one a shown
 * 200 by 100 window wired to a RecordingWindowEventHandler. ListVisuals reads xdpyinfo output so
 * that the visual test can pick a real visual.
 */
#include "../RecordingWindowEventHandler.h"
#include "WindowTestSupport.h"

#include <BraxCore/CursorKind.h>
#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace BraxCore;

namespace
{
    // Collects every message passed to OnError, so a test can count the errors a call reported and
    // compare their text.
    class RecordingErrorHandler : public ErrorHandler
    {
    public:
        std::vector<std::string> messages;
        void OnError(const char* message) override { this->messages.push_back(message); }
    };

    // Any non-null value works as the DeleteHandle mark; the tests below show that
    // DeleteDefaultWindow destroys only a window that carries it.
    void* Marked()
    {
        return reinterpret_cast<void*>(1);
    }

    struct VisualDescription
    {
        unsigned long id;
        int depth;
    };

    // The screen's visuals as xdpyinfo, a plain X client, lists them.
    std::vector<VisualDescription> ListVisuals()
    {
        // A temporary file holds the program's output; it is removed after parsing, and if the
        // program fails it is left alone and the list comes back empty.
        std::string path = ::testing::TempDir() + "window-visuals.txt";
        std::vector<VisualDescription> visuals;
        if (!RunProgram({"xdpyinfo"}, path.c_str()))
            return visuals;
        std::ifstream listing(path);
        std::string line;
        while (std::getline(listing, line))
        {
            std::istringstream words(line);
            std::string first;
            std::string second;
            words >> first >> second;
            // A "visual id:" line starts a new entry, with its hex id parsed at base 16 ("0x21"
            // gives 33) and depth 0 until a later "depth:" line fills it.
            if (first == "visual" && second == "id:")
            {
                std::string id;
                words >> id;
                visuals.push_back({std::stoul(id, nullptr, 16), 0});
            }
            else if (first == "depth:" && !visuals.empty() && visuals.back().depth == 0)
                visuals.back().depth = std::stoi(second);
        }
        std::remove(path.c_str());
        return visuals;
    }

    // Tests that need a window on the screen.
    class ShownWindow : public ::testing::Test
    {
    protected:
        RecordingWindowEventHandler handler;
        WindowHandle window = nullptr;

        void SetUp() override
        {
            this->window = CreateDefaultWindow();
            ASSERT_NE(this->window, nullptr);
            // The mark and the handler are set before the window is shown, so TearDown can delete
            // it and the first size and paint events reach the recorder.
            SetWindowProperty(this->window, WindowProperty_DeleteHandle, Marked());
            SetWindowProperty(this->window, WindowProperty_EventHandler, &this->handler);
            SetWindowClientSize(this->window, 200, 100);
            ShowWindow(this->window);
            // Showing happens asynchronously, and the tests that follow rely on the window being
            // mapped at its final size before they start.
            ASSERT_TRUE(PumpUntil([this] { return Heard("Size 200 100") && HeardPaint(); }));
        }

        void TearDown() override
        {
            DeleteDefaultWindow(this->window);
        }

        bool Heard(const std::string& call) const
        {
            for (const std::string& heard : this->handler.calls)
                if (heard == call)
                    return true;
            return false;
        }

        bool HeardPaint() const
        {
            for (const std::string& heard : this->handler.calls)
                if (heard.rfind("Paint", 0) == 0)
                    return true;
            return false;
        }
    };
}

TEST(WindowDisplay, NewWindowIsOneByOneWithTheArrowAndGoesOnlyWhenMarked)
{
    WindowHandle window = CreateDefaultWindow();
    ASSERT_NE(window, nullptr);
    std::int32_t width = 0;
    std::int32_t height = 0;
    ASSERT_TRUE(GetWindowClientSize(window, width, height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_NE(GetWindowProperty(window, WindowProperty_Cursor), nullptr);

    // A zero or negative size is expected to leave the client area at its 1 by 1 minimum.
    SetWindowClientSize(window, 0, -5);
    ASSERT_TRUE(GetWindowClientSize(window, width, height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);

    // Without the mark the window is not ours to destroy.
    DeleteDefaultWindow(window);
    WindowNativeHandles handles;
    ASSERT_TRUE(GetWindowNativeHandles(window, handles));
    EXPECT_NE(handles.display, nullptr);
    EXPECT_NE(handles.window, 0u);

    // Once marked, the window is destroyed, and its handle then answers as a stale one: no native
    // handles, null properties, and a second delete that does nothing.
    SetWindowProperty(window, WindowProperty_DeleteHandle, Marked());
    DeleteDefaultWindow(window);
    // The handle of a deleted window is ignored, as a stale handle should be.
    EXPECT_FALSE(GetWindowNativeHandles(window, handles));
    EXPECT_EQ(GetWindowProperty(window, WindowProperty_DeleteHandle), nullptr);
    DeleteDefaultWindow(window);

    // Deleting the last window leaves the library ready for the next one.
    WindowHandle again = CreateDefaultWindow();
    ASSERT_NE(again, nullptr);
    SetWindowProperty(again, WindowProperty_DeleteHandle, Marked());
    DeleteDefaultWindow(again);
}

namespace
{
    // In a process of its own, which has no connection yet: exits with 0 when
    // creation without a display fails as it should and counts nothing.
    [[noreturn]] void CreateWithoutDisplay()
    {
        // This runs only in the death-test child, after the parent has asserted that DISPLAY is
        // set, so getenv here returns a value.
        std::string saved = std::getenv("DISPLAY");
        RecordingErrorHandler errors;
        AddErrorHandler(&errors);
        // Creating with the display pointed at ":9999" is expected to fail with exactly one error
        // and this exact text.
        setenv("DISPLAY", ":9999", 1);
        WindowHandle window = CreateDefaultWindow();
        // DISPLAY is restored before the next creation, which then checks that the failure left no
        // state behind to block a later connection.
        setenv("DISPLAY", saved.c_str(), 1);
        RemoveErrorHandler(&errors);
        bool failedWell = window == nullptr && errors.messages.size() == 1
            && errors.messages[0] == "BraxCore::CreateDefaultWindow() - Cannot open the X display.";

        WindowHandle next = CreateDefaultWindow();
        bool recovered = next != nullptr;
        SetWindowProperty(next, WindowProperty_DeleteHandle, Marked());
        DeleteDefaultWindow(next);
        // _Exit gives the exit code without running destructors or exit handlers in the child.
        std::_Exit(failedWell && recovered ? 0 : 1);
    }
}

TEST(WindowDisplay, NoDisplayMeansNoWindowAndAnError)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    // The threadsafe style runs the child by re-executing the test binary, so the child starts
    // with no X connection already open, as CreateWithoutDisplay requires.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CreateWithoutDisplay(), ::testing::ExitedWithCode(0), "");
}

TEST(WindowDisplay, CursorKindsAndTheCursorRule)
{
    WindowHandle window = CreateDefaultWindow();
    ASSERT_NE(window, nullptr);
    SetWindowProperty(window, WindowProperty_DeleteHandle, Marked());
    void* arrow = GetWindowProperty(window, WindowProperty_Cursor);

    // Each of these kinds is expected to leave the cursor property at the arrow, the cursor a new
    // window starts with.
    for (std::int32_t kind : {0, 9, -1})
    {
        SCOPED_TRACE(kind);
        SetWindowCursor(window, kind);
        EXPECT_EQ(GetWindowProperty(window, WindowProperty_Cursor), arrow);
    }
    std::vector<void*> cursors;
    // Every kind from Arrow through Count inclusive must give its own cursor, and the nested loop
    // below checks every pair for a clash.
    for (std::int32_t kind = CursorKind::Arrow; kind <= CursorKind::Count; ++kind)
    {
        SetWindowCursor(window, kind);
        cursors.push_back(GetWindowProperty(window, WindowProperty_Cursor));
    }
    EXPECT_EQ(cursors.front(), arrow);
    for (std::size_t i = 0; i < cursors.size(); ++i)
        for (std::size_t j = i + 1; j < cursors.size(); ++j)
            EXPECT_NE(cursors[i], cursors[j]);

    WindowMessage setCursor;
    setCursor.code = WindowMessageCode::SetCursor;
    // Pending messages are drained first so that only the handcrafted SetCursor message acts on
    // the cursor below.
    PumpWindowMessages();
    EXPECT_TRUE(IsCursorVisible());

    // A hidden cursor stays hidden.
    HideCursor();
    WindowProc(window, setCursor);
    EXPECT_FALSE(IsCursorVisible());
    ShowCursor();
    EXPECT_TRUE(IsCursorVisible());

    // A window without a cursor hides it.
    SetWindowProperty(window, WindowProperty_Cursor, nullptr);
    WindowProc(window, setCursor);
    EXPECT_FALSE(IsCursorVisible());
    ShowCursor();

    DeleteDefaultWindow(window);
}

TEST_F(ShownWindow, CursorPositionAndMouseCapture)
{
    SetCursorPosition(this->window, 20, 30);
    std::int32_t x = 0;
    std::int32_t y = 0;
    ASSERT_TRUE(GetCursorPosition(this->window, x, y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);

    // Captured, the window hears the mouse outside it.
    ASSERT_TRUE(CaptureMouse(this->window));
    // --sync makes xdotool wait until the pointer has moved, so pumping afterwards sees the motion
    // if it was delivered.
    ASSERT_TRUE(RunProgram({"xdotool", "mousemove", "--sync", "600", "500"}));
    EXPECT_TRUE(PumpUntil([this] { return Heard("MouseMove 600 500"); }));

    ReleaseMouse();
    ASSERT_TRUE(RunProgram({"xdotool", "mousemove", "--sync", "700", "600"}));
    // A fixed wait is used because an event that never arrives cannot be waited for; 200 ms is the
    // window in which a stray motion would show up.
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(Heard("MouseMove 700 600"));
}

TEST_F(ShownWindow, AdoptsAnotherVisualBehindTheSameHandle)
{
    WindowNativeHandles before;
    ASSERT_TRUE(GetWindowNativeHandles(this->window, before));
    void* cursor = GetWindowProperty(this->window, WindowProperty_Cursor);

    EXPECT_TRUE(AdoptWindowVisual(this->window, before.visualId));
    RecordingErrorHandler errors;
    AddErrorHandler(&errors);
    // An id that no visual has must fail with one reported error and leave the same native window
    // in place.
    EXPECT_FALSE(AdoptWindowVisual(this->window, 0x7FFFFFFF));
    RemoveErrorHandler(&errors);
    EXPECT_EQ(errors.messages.size(), 1u);
    WindowNativeHandles unchanged;
    ASSERT_TRUE(GetWindowNativeHandles(this->window, unchanged));
    EXPECT_EQ(unchanged.window, before.window);

    // Another depth than the screen's is the hard case; any other visual will do.
    std::vector<VisualDescription> visuals = ListVisuals();
    const VisualDescription* chosen = nullptr;
    for (const VisualDescription& visual : visuals)
        if (visual.id != before.visualId && (chosen == nullptr || visual.depth != before.depth))
            chosen = &visual;
    if (chosen == nullptr)
        GTEST_SKIP() << "the screen has a single visual";

    SCOPED_TRACE(chosen->id);
    ASSERT_TRUE(AdoptWindowVisual(this->window, chosen->id));
    WindowNativeHandles after;
    ASSERT_TRUE(GetWindowNativeHandles(this->window, after));
    EXPECT_EQ(after.visualId, chosen->id);
    EXPECT_EQ(after.depth, chosen->depth);
    // A new visual needs a new native X window, but the library handle, cursor, client size and
    // event handler must carry over unchanged.
    EXPECT_NE(after.window, before.window);
    EXPECT_EQ(GetWindowProperty(this->window, WindowProperty_Cursor), cursor);

    std::int32_t width = 0;
    std::int32_t height = 0;
    ASSERT_TRUE(GetWindowClientSize(this->window, width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);

    // The new window is shown and its events reach the same handler.
    this->handler.calls.clear();
    SetWindowClientSize(this->window, 150, 120);
    EXPECT_TRUE(PumpUntil([this] { return Heard("Size 150 120") && HeardPaint(); }));
}

TEST_F(ShownWindow, SecondThreadMayChangeTheCursorWhileMessagesArePumped)
{
    std::atomic<bool> done(false);
    std::thread updater([this, &done] {
        // Cursor kinds cycle from 1 to CursorKind::Count and visibility alternates; i = 299 is
        // odd, so the last call is ShowCursor and the cursor must end visible.
        for (std::int32_t i = 0; i < 300; ++i)
        {
            SetWindowCursor(this->window, 1 + i % CursorKind::Count);
            std::int32_t x = 0;
            std::int32_t y = 0;
            GetCursorPosition(this->window, x, y);
            SetCursorPosition(this->window, 10 + i % 50, 10);
            if (i % 2 == 0)
                HideCursor();
            else
                ShowCursor();
        }
        done = true;
    });
    // The main thread keeps pumping while the other thread works, and joins only after it has
    // signalled done; the 60 s limit turns a stall into a failure.
    bool finished = PumpUntil([&done] { return done.load(); }, std::chrono::seconds(60));
    updater.join();
    EXPECT_TRUE(finished);
    // One more pump delivers anything the other thread's last calls queued before the final state
    // is checked.
    PumpWindowMessages();
    EXPECT_TRUE(IsCursorVisible());
    EXPECT_NE(GetWindowProperty(this->window, WindowProperty_Cursor), nullptr);
}
