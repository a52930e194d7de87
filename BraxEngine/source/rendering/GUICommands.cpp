// The GUI library records these commands and leaves their drawing to the
// engine. Every executable that links the engine gets this file (the engine's
// link interface names one of its symbols), so that the GUI's command classes
// always find their virtual tables.

#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexFormat.h>

#include <BraxGUI/RC.h>

#include <BraxType/TextManagerRenderingInfo.h>

#include <braxgl/braxgl.h>

#include "GUIResources.h"

#include <glm/glm.hpp>

using BraxEngine::Renderer;
namespace GUIResources = BraxEngine::GUIResources;
using BraxEngine::ShaderLibrary;

namespace
{
    // Two triangles over the four corners in quadVertices, ordered bottom-left, bottom-right,
    // top-right, top-left.
    const uint32_t quadIndices[6] = {0, 1, 2, 2, 3, 0};

    // Vertices 0 to 3 are the inner corners and 4 to 7 the outer ones, in the same corner order;
    // each band joins two outer corners to the matching inner pair.
    const uint32_t shadowIndices[30] = {
        0, 1, 2, 2, 3, 0,  // inner rectangle
        4, 5, 1, 1, 0, 4,  // bottom band
        5, 6, 2, 2, 1, 5,  // right band
        6, 7, 3, 3, 2, 6,  // top band
        7, 4, 0, 0, 3, 7,  // left band
    };

    // Quads are drawn one at a time from this buffer: no allocation per command.
    float quadVertices[16];

    // Y up in GL, y down in the GUI.
    void SetGUIScissor(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // Example: height 600, left 10, top 100, right 60, bottom 150 gives SetScissor(10, 450,
        // 50, 50).
        Renderer::SetScissor(left, static_cast<int>(GUIResources::height) - bottom, right - left, bottom - top);
    }

    // GUI geometry comes from client memory.
    void UnbindBuffers()
    {
        // With no buffer bound, GL reads the pointers given to SetVertexFormat and glDrawElements
        // as client memory addresses instead of offsets into a buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    bool HasProgram(BraxEngine::Shader* shader)
    {
        // True only when the shader is current and its program exists; callers guard "Texture" and
        // "Offset" with it, but "Color" is set regardless.
        return shader != nullptr && Renderer::state.currentShader == shader && shader->rendererData != nullptr &&
               shader->rendererData->program != nullptr;
    }
}

namespace BraxGUI
{
    void RCSetScissorRect::Execute()
    {
        SetGUIScissor(this->left, this->top, this->right, this->bottom);
    }

    void RCDrawQuad::Execute()
    {
        // May be null; blending then depends on the opacity alone.
        BraxEngine::Texture2D* texture = Renderer::GetGUIImageTexture(this->image);

        const float left = static_cast<float>(this->left);
        const float right = static_cast<float>(this->right);
        const float top = static_cast<float>(this->top);
        const float bottom = static_cast<float>(this->bottom);
        const float vertices[16] = {
            left,  bottom, this->uLeft,  this->vBottom, /**/ right, bottom, this->uRight, this->vBottom,
            right, top,    this->uRight, this->vTop,    /**/ left,  top,    this->uLeft,  this->vTop,
        };
        for (int i = 0; i < 16; ++i)
            quadVertices[i] = vertices[i];

        BraxEngine::Shader* shader = ShaderLibrary::GetGUIQuadShader();
        Renderer::SetShader(shader);
        if (HasProgram(shader))
            Renderer::SetShaderParameter("Texture", texture);
        Renderer::SetShaderParameter("Color", glm::vec4(this->r, this->g, this->b, this->opacity));

        // Example: opacity 0.5 blends; opacity 1 with a non-RGBA8 texture or none disables
        // blending; an RGBA8 texture always blends.
        bool translucent = this->opacity > 0.0f && this->opacity < 1.0f;
        if (translucent || (texture != nullptr && texture->format == BraxImage::ImageFormat_RGBA8))
            Renderer::EnableAlphaBlending();
        else
            Renderer::DisableBlending();

        // Shader and blend state are already set when a zero or negative opacity skips the draw.
        if (this->opacity <= 0.0f)
            return;
        UnbindBuffers();
        // Points at the file-scope copy, not at the local array.
        Renderer::SetVertexFormat(BraxEngine::VertexFormat::P2T2, quadVertices);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, quadIndices);
    }

    void RCDrawShadow::Execute()
    {
        const float innerLeft = static_cast<float>(this->innerLeft);
        const float innerRight = static_cast<float>(this->innerRight);
        const float innerTop = static_cast<float>(this->innerTop);
        const float innerBottom = static_cast<float>(this->innerBottom);
        const float outerLeft = static_cast<float>(this->outerLeft);
        const float outerRight = static_cast<float>(this->outerRight);
        const float outerTop = static_cast<float>(this->outerTop);
        const float outerBottom = static_cast<float>(this->outerBottom);
        const float r = this->r;
        const float g = this->g;
        const float b = this->b;
        const float o = this->opacity;
        // The colour fades from opacity at the inner rectangle to nothing at the outer one.
        const float vertices[48] = {
            innerLeft,  innerBottom, r, g, b, o, /**/ innerRight, innerBottom, r, g, b, o,
            innerRight, innerTop,    r, g, b, o, /**/ innerLeft,  innerTop,    r, g, b, o,
            outerLeft,  outerBottom, r, g, b, 0, /**/ outerRight, outerBottom, r, g, b, 0,
            outerRight, outerTop,    r, g, b, 0, /**/ outerLeft,  outerTop,    r, g, b, 0,
        };
        Renderer::SetShader(ShaderLibrary::GetGUIShadowShader());
        Renderer::EnableAlphaBlending();
        UnbindBuffers();
        Renderer::SetVertexFormat(BraxEngine::VertexFormat::P2C4, vertices);
        // Thirty indices: five rectangles of two triangles each.
        glDrawElements(GL_TRIANGLES, 30, GL_UNSIGNED_INT, shadowIndices);
    }

    void RCDrawText::Execute()
    {
        // Each text command sets its own scissor, which later commands inherit until one sets
        // another.
        SetGUIScissor(this->scissorLeft, this->scissorTop, this->scissorRight, this->scissorBottom);
        Renderer::EnableAlphaBlending();
        BraxEngine::Shader* shader = ShaderLibrary::GetGUITextShader();
        Renderer::SetShader(shader);
        bool hasProgram = HasProgram(shader);
        if (hasProgram)
            Renderer::SetShaderParameter("Offset", glm::vec2(this->x, this->y));
        Renderer::SetShaderParameter("Color", glm::vec4(this->r, this->g, this->b, this->opacity));
        // Without rendering info only the state changes happen and nothing is drawn.
        if (this->renderingInfo == nullptr)
            return;

        for (BraxCore::ListItem<BraxType::TextManagerRenderingInfo::Section*>* item =
                 this->renderingInfo->sections.root;
             item != nullptr; item = item->next)
        {
            const BraxType::TextManagerRenderingInfo::Section* section = item->value;
            if (section == nullptr || section->font == nullptr)
                continue;
            // A font whose texture is missing, not yet made or already retired, has its section
            // skipped.
            BraxEngine::Texture2D* texture = GUIResources::FindFontTexture(section->font);
            if (texture == nullptr)
                continue;
            if (hasProgram)
                Renderer::SetShaderParameter("Texture", texture);
            UnbindBuffers();
            Renderer::SetVertexFormat(BraxEngine::VertexFormat::P2T2, section->vertices);
            // Vertices and indices come straight from the section's client memory, with indexCount
            // indices per section.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(section->indexCount), GL_UNSIGNED_INT,
                           section->indices);
        }
    }
}
