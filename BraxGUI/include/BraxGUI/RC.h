#pragma once

#include <cstdint>

namespace BraxImage
{
    class Image;
}

namespace BraxType
{
    class TextManagerRenderingInfo;
}

namespace BraxGUI
{
    class Element;

    // A GUI drawing command: plain values recorded on the update thread and
    // executed on the main thread after the next swap. Commands own nothing.
    // Execute of the scissor, quad, text and shadow commands belongs to the
    // application's GUI renderer, which defines them; the GUI only records.
    class RC
    {
    public:
        RC() = default;
        virtual ~RC() = default;
        virtual void Execute() = 0;

        RC(const RC&) = delete;
        RC& operator=(const RC&) = delete;
    };

    // Clips later drawing to [left, right) x [top, bottom), viewport pixels, y down.
    class RCSetScissorRect : public RC
    {
    public:
        void Execute() override;

        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    // A rectangle filled with the image (white when null) times r, g, b at
    // alpha opacity; the colour's a is not used.
    class RCDrawQuad : public RC
    {
    public:
        void Execute() override;

        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 1.0f;
        float opacity = 1.0f;
        BraxImage::Image* image = nullptr;
        float uLeft = 0.0f;
        float uRight = 1.0f;
        float vTop = 1.0f;
        float vBottom = 0.0f;
    };

    // An element's text quads offset by x, y, clipped to the scissor fields
    // (which stay the current scissor afterwards).
    class RCDrawText : public RC
    {
    public:
        void Execute() override;

        BraxType::TextManagerRenderingInfo* renderingInfo = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        std::int32_t scissorLeft = 0;
        std::int32_t scissorTop = 0;
        std::int32_t scissorRight = 0;
        std::int32_t scissorBottom = 0;
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 1.0f;
        float opacity = 1.0f;
    };

    // The inner rectangle at alpha opacity, fading to 0 at the outer one.
    class RCDrawShadow : public RC
    {
    public:
        void Execute() override;

        std::int32_t innerLeft = 0;
        std::int32_t innerTop = 0;
        std::int32_t innerRight = 0;
        std::int32_t innerBottom = 0;
        std::int32_t outerLeft = 0;
        std::int32_t outerTop = 0;
        std::int32_t outerRight = 0;
        std::int32_t outerBottom = 0;
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 1.0f;
        float opacity = 1.0f;
    };

    // Lets the element's handlers draw, on the thread that executes the list.
    class RCOnDraw : public RC
    {
    public:
        void Execute() override;

        Element* element = nullptr;
    };
}
