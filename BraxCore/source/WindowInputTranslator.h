#pragma once

#include "WindowInput.h"

#include <BraxCore/WindowMessage.h>

#include <cstdint>
#include <set>
#include <vector>

namespace BraxCore
{
    // Turns a window's decoded events into the messages its rules are written
    // for: auto-repeat flags, system keys (Alt held, Alt itself, F10), typed
    // characters after their key, double clicks, wheel notches, exposures
    // merged per burst, and moves and sizes only when they change.
    class WindowInputTranslator
    {
    public:
        // A second press of a button becomes a double click within this many
        // milliseconds and pixels (on each axis) of the first.
        static constexpr std::uint32_t DoubleClickTime = 500;
        static constexpr std::int32_t DoubleClickDistance = 4;
        static constexpr std::int32_t WheelNotch = 120;

        // Appends what the input means to messages.
        void Translate(const WindowInput& input, std::vector<WindowMessage>& messages);

    private:
        void TranslateKeyDown(const WindowInput& input, std::vector<WindowMessage>& messages);
        void TranslateKeyUp(const WindowInput& input, std::vector<WindowMessage>& messages);
        void TranslateButtonDown(const WindowInput& input, std::vector<WindowMessage>& messages);
        void TranslateButtonUp(const WindowInput& input, std::vector<WindowMessage>& messages);
        void TranslateExposure(const WindowInput& input, std::vector<WindowMessage>& messages);
        void TranslateGeometry(const WindowInput& input, std::vector<WindowMessage>& messages);

        std::set<std::uint32_t> heldKeys;

        bool hasLastPress = false;
        std::int32_t lastPressButton = 0;
        std::uint32_t lastPressTime = 0;
        std::int32_t lastPressX = 0;
        std::int32_t lastPressY = 0;

        bool exposing = false;
        std::int32_t exposedLeft = 0;
        std::int32_t exposedTop = 0;
        std::int32_t exposedRight = 0;
        std::int32_t exposedBottom = 0;

        bool positionKnown = false;
        std::int32_t positionX = 0;
        std::int32_t positionY = 0;
        bool sizeKnown = false;
        std::int32_t sizeWidth = 0;
        std::int32_t sizeHeight = 0;

        bool focused = false;
    };
}
