#pragma once

// What the renderer keeps of a resource object's GL side. Each resource carries
// one pointer to its record, null until the renderer first synchronises the
// object; only the renderer reads or writes the records.

struct CGprogramRecord;

namespace BraxEngine
{
    class Texture2D;

    struct TextureRecord
    {
        unsigned int texture = 0;
    };

    struct FramebufferRecord
    {
        unsigned int framebuffer = 0;
        // What is attached on the GL side, so that only changed slots are attached
        // again: Renderer::maxColourAttachments entries.
        Texture2D** attachedColour = nullptr;
        Texture2D* attachedDepthStencil = nullptr;

        FramebufferRecord() = default;
        FramebufferRecord(const FramebufferRecord&) = delete;
        FramebufferRecord& operator=(const FramebufferRecord&) = delete;
        ~FramebufferRecord() { delete[] this->attachedColour; }
    };

    struct ProgramRecord
    {
        CGprogramRecord* program = nullptr;  // null when the shader failed to build
        bool vertexProfileUsed = false;
        bool fragmentProfileUsed = false;
    };

    struct BufferRecord
    {
        unsigned int vertexBuffer = 0;
        unsigned int indexBuffer = 0;
    };
}
