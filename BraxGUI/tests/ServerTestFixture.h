/*
 * Test scaffolding for the GUI server. ServerMessages collects what the server reports through its
 * event handler. CallLog turns element callbacks into text lines that a test can compare.
 * ServerTest owns a server sized 800 by 600 that reports into its ServerMessages. Tests call Load
 * with mark-up, Watch the elements whose callbacks they check, drive input, and call Frame, which
 * returns the render commands that a RecordingExecutor records from the list just swapped out. The
 * font server is built once per process and shared by every ServerTest.
 */
#pragma once

#include "RecordingExecutor.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/ElementEventHandler.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/ServerEventHandler.h>

#include <BraxType/FontServer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Keeps the GUI server's messages, logs and cursor changes.
class ServerMessages : public BraxGUI::ServerEventHandler
{
public:
    void OnError(const char* message) override { this->errors.push_back(message); }
    // Warnings go into errors as well, so Load's check that errors is empty also stops on a
    // warning.
    void OnWarning(const char* message) override { this->errors.push_back(message); }
    void OnLog(const char* message) override { this->logs.push_back(message); }
    void OnChangeCursor(int cursor) override { this->cursors.push_back(cursor); }

    std::vector<std::string> errors;
    std::vector<std::string> logs;
    std::vector<int> cursors;
};

// Writes every element callback as one line, such as "a LMBDown 5 6".
class CallLog : public BraxGUI::ElementEventHandler
{
public:
    void OnSize(BraxGUI::Element* e) override { Add(e, "Size"); }
    void OnLMBDown(BraxGUI::Element* e, std::int32_t x, std::int32_t y) override { Add(e, "LMBDown", x, y); }
    void OnLMBUp(BraxGUI::Element* e, std::int32_t x, std::int32_t y) override { Add(e, "LMBUp", x, y); }
    void OnRMBDown(BraxGUI::Element* e, std::int32_t x, std::int32_t y) override { Add(e, "RMBDown", x, y); }
    void OnLMBDoubleClick(BraxGUI::Element* e, std::int32_t x, std::int32_t y) override { Add(e, "LMBDoubleClick", x, y); }
    void OnRMBDoubleClick(BraxGUI::Element* e, std::int32_t x, std::int32_t y) override { Add(e, "RMBDoubleClick", x, y); }
    void OnMMBDoubleClick(BraxGUI::Element* e, std::int32_t x, std::int32_t y) override { Add(e, "MMBDoubleClick", x, y); }
    void OnMouseEnter(BraxGUI::Element* e) override { Add(e, "Enter"); }
    void OnMouseLeave(BraxGUI::Element* e) override { Add(e, "Leave"); }
    void OnPush(BraxGUI::Element* e) override { Add(e, "Push"); }
    void OnRelease(BraxGUI::Element* e) override { Add(e, "Release"); }
    void OnPressed(BraxGUI::Element* e) override { Add(e, "Pressed"); }
    void OnMouseMove(BraxGUI::Element* e, std::int32_t x, std::int32_t y) override { Add(e, "Move", x, y); }
    void OnMouseWheel(BraxGUI::Element* e, std::int32_t d, std::int32_t x, std::int32_t y) override
    {
        // The delta becomes part of the event text, so a wheel delta of 3 at 10, 20 on element "a"
        // gives "a Wheel 3 10 20".
        Add(e, "Wheel " + std::to_string(d), x, y);
    }
    bool OnKeyDown(BraxGUI::Element* e, std::int32_t key) override
    {
        Add(e, "KeyDown " + std::to_string(key));
        // This is the handler's answer to the server; a test sets keyDownResult to false to have
        // the key left untaken.
        return this->keyDownResult;
    }
    void OnDraw(BraxGUI::Element* e) override
    {
        // Off by default, since every frame draws and the lines would fill with Draw entries.
        if (this->logDraw)
            Add(e, "Draw");
    }

    void Add(BraxGUI::Element* e, const std::string& what) { this->lines.push_back(std::string(e->id) + " " + what); }
    void Add(BraxGUI::Element* e, const std::string& what, std::int32_t x, std::int32_t y)
    {
        Add(e, what + " " + std::to_string(x) + " " + std::to_string(y));
    }

    std::vector<std::string> lines;
    bool keyDownResult = true;
    bool logDraw = false;
};

// A GUI server on an 800 x 600 viewport over the DejaVu fonts, with helpers
// to load documents and run frames as the application does.
class ServerTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so messages and calls already exist when their
    // addresses are handed to the server; the server is also destroyed before them.
    ServerTest() : server(&SharedFonts())
    {
        this->server.eventHandler = &this->messages;
        this->server.SetViewportSize(800, 600);
    }

    static BraxType::FontServer& SharedFonts()
    {
        static BraxType::FontServer fonts("guiserver-tests-fonts.cache");
        // A function-local static, so the directory is scanned once per process however many tests
        // run; the result is ignored, so a missing font directory does not fail here.
        static bool loaded = fonts.cache.LoadDirectory("/usr/share/fonts/truetype/dejavu");
        (void)loaded;
        return fonts;
    }

    // Loads the mark-up, lays it out in a frame of its own and delivers the
    // size events of that layout.
    void Load(const char* markup)
    {
        ASSERT_TRUE(this->server.LoadFromXML(markup)) << markup;
        // The streamed front() is only evaluated when the assertion fails, that is when errors
        // holds at least one entry.
        ASSERT_TRUE(this->messages.errors.empty()) << this->messages.errors.front();
        this->server.Step(0.0);
        this->server.SwapRCBuffers();
        this->server.HandleEvents();
    }

    BraxGUI::Element* Get(const char* id)
    {
        BraxGUI::Element* element = this->server.GetElementByID(id);
        // A non-fatal check: the test goes on and gets null back.
        EXPECT_NE(element, nullptr) << id;
        return element;
    }

    BraxGUI::Element* Watch(const char* id)
    {
        BraxGUI::Element* element = Get(id);
        element->eventHandlers.Append(&this->calls);
        return element;
    }

    void Style(const char* id, const char* name, const char* value)
    {
        Get(id)->SetStyle(name, value);
    }

    // One frame: the main thread's event handling, the update, the swap, and
    // the commands the renderer would now execute.
    std::vector<std::string> Frame()
    {
        this->server.HandleEvents();
        this->server.Step(0.0);
        this->server.SwapRCBuffers();
        // After the swap, the list just filled is the one not at rcBufferIndex: index 0 gives list
        // 1 and index 1 gives list 0.
        return RecordingExecutor::Execute(this->server.rcLists[1 - this->server.rcBufferIndex]);
    }

    void MoveTo(std::int32_t x, std::int32_t y)
    {
        this->server.OnMouseMove(x, y);
        Frame();
    }

    void Click()
    {
        // Down and up are each handled without a Step between them, so both reach the server
        // within one frame.
        this->server.OnLMBDown();
        this->server.HandleEvents();
        this->server.OnLMBUp();
        this->server.HandleEvents();
    }

    ServerMessages messages;
    CallLog calls;
    BraxGUI::Server server;
};
