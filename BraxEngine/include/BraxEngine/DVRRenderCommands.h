#pragma once

#include <BraxEngine/RenderCommand.h>

#include <glm/vec2.hpp>

namespace BraxEngine
{
    class DVRFramebuffer;
    class Shader;
    class Texture2D;

    // Starts the material pass: the G-buffer bound, depth cleared (and the
    // colour targets when asked), depth test and writes on.
    class DVR_RCBegin : public RenderCommand
    {
    public:
        DVR_RCBegin() = default;
        void Execute() override;

        DVRFramebuffer* framebuffer = nullptr;
        Texture2D* depthStencilBuffer = nullptr;
        Texture2D* colourBuffer = nullptr;
        Texture2D* materialBuffer0 = nullptr;
        Texture2D* materialBuffer1 = nullptr;
        Texture2D* normalsBuffer = nullptr;
        int width = 0;
        int height = 0;
        float clearColour[3] = {0.5f, 0.5f, 0.5f};
        bool clearColourBuffer = false;
    };

    // Starts the lighting passes: the lighting buffers cleared to black and
    // added into, only where the material pass left the nearest surface.
    class DVR_RCBeginLighting : public RenderCommand
    {
    public:
        DVR_RCBeginLighting() = default;
        void Execute() override;

        DVRFramebuffer* framebuffer = nullptr;
        Texture2D* lightingBuffer0 = nullptr;
        Texture2D* lightingBuffer1 = nullptr;
    };

    // One light (or pair of lights): its shader and the normals it reads.
    class DVR_RCBeginLightingPass : public RenderCommand
    {
    public:
        DVR_RCBeginLightingPass() = default;
        void Execute() override;

        DVRFramebuffer* framebuffer = nullptr;
        Texture2D* normalsBuffer = nullptr;
        Shader* shader = nullptr;
        glm::vec2 screenSize{0.0f, 0.0f};
    };

    // The combiner: lighting and material buffers into the final colour buffer.
    class DVR_RCEnd : public RenderCommand
    {
    public:
        DVR_RCEnd() = default;
        void Execute() override;

        DVRFramebuffer* framebuffer = nullptr;
        Shader* shader = nullptr;
        Texture2D* colourBuffer = nullptr;
        Texture2D* lightingBuffer0 = nullptr;
        Texture2D* lightingBuffer1 = nullptr;
        Texture2D* materialBuffer0 = nullptr;
        Texture2D* materialBuffer1 = nullptr;
        Texture2D* normalsBuffer = nullptr;
    };
}
