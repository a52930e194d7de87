/*
 * Test double for BraxCore::WindowEventHandler. Each override passes its name and arguments to
 * Record, which stores the line that Call builds, so calls holds the handler's input in arrival
 * order. Tests build the lines they expect with the same Call, and they can drop calls by name
 * with Without before comparing.
 */
#pragma once

#include <BraxCore/WindowEventHandler.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Writes down every call a window makes, one line per call, so that tests can
// compare what arrived, and in which order, with what the rules promise.
class RecordingWindowEventHandler : public BraxCore::WindowEventHandler
{
public:
    // One entry per call. For example, OnMouseWheel(120, 4, 5) is stored as "Wheel 120 4 5" and
    // OnClose as "Close".
    std::vector<std::string> calls;

    void OnMove(std::int32_t x, std::int32_t y) override { Record("Move", {x, y}); }
    void OnSize(std::int32_t width, std::int32_t height) override { Record("Size", {width, height}); }
    void OnClose() override { Record("Close", {}); }
    void OnPaint(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override
    {
        Record("Paint", {left, top, right, bottom});
    }
    void OnReserved(std::int32_t first, std::int32_t second) override { Record("Reserved", {first, second}); }
    void OnMouseMove(std::int32_t x, std::int32_t y) override { Record("MouseMove", {x, y}); }
    void OnMouseWheel(std::int32_t delta, std::int32_t x, std::int32_t y) override { Record("Wheel", {delta, x, y}); }
    void OnMouseButtonDown(std::int32_t button, std::int32_t x, std::int32_t y) override
    {
        Record("ButtonDown", {button, x, y});
    }
    void OnMouseButtonUp(std::int32_t button, std::int32_t x, std::int32_t y) override
    {
        Record("ButtonUp", {button, x, y});
    }
    void OnMouseButtonDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y) override
    {
        Record("DoubleClick", {button, x, y});
    }
    void OnKeyPressed(std::int32_t key) override { Record("KeyPressed", {key}); }
    void OnKeyReleased(std::int32_t key) override { Record("KeyReleased", {key}); }
    void OnKeyDown(std::int32_t key, std::int32_t repeatCount) override { Record("KeyDown", {key, repeatCount}); }
    void OnKeyUp(std::int32_t key) override { Record("KeyUp", {key}); }
    void OnReceiveFocus() override { Record("ReceiveFocus", {}); }
    void OnLoseFocus() override { Record("LoseFocus", {}); }

    // The calls whose name is not one of the given ones.
    std::vector<std::string> Without(const std::vector<std::string>& names) const
    {
        std::vector<std::string> kept;
        for (const std::string& call : this->calls)
        {
            bool skipped = false;
            for (const std::string& name : names)
                skipped = skipped || call.compare(0, call.find(' '), name) == 0;
            if (!skipped)
                kept.push_back(call);
        }
        return kept;
    }

    // One line as Record writes it: the call's name and its arguments.
    static std::string Call(const char* name, std::initializer_list<std::int32_t> arguments = {})
    {
        std::string call = name;
        // Each argument gets a leading space, so a call with no arguments is just the bare name.
        for (std::int32_t argument : arguments)
            call += " " + std::to_string(argument);
        return call;
    }

private:
    void Record(const char* name, std::initializer_list<std::int32_t> arguments)
    {
        // Goes through Call, so recorded lines and expected lines are formatted the same way.
        this->calls.push_back(Call(name, arguments));
    }
};
