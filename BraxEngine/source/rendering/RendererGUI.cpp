/*
 * Draws a GUI server's recorded commands for one frame and supplies the textures GUI images are
 * drawn with. DrawGUI sets a full-viewport, scissored state with depth off and hands the
 * projection to the GUI shaders as pending parameters. It then runs the finished command list,
 * turns blending and scissor off and turns depth back on. Image textures are made once per image
 * and kept in GUIResources.
 */
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2D.h>

#include <BraxGUI/RC.h>
#include <BraxGUI/Server.h>

#include <BraxImage/Image.h>

#include <glm/gtc/matrix_transform.hpp>

#include "GUIResources.h"

namespace BraxEngine
{
    // One white pixel, returned by GetGUIImageTexture for a null image.
    void Renderer::CreateDefaultTexture()
    {
        const unsigned char white[3] = {255, 255, 255};
        whiteTexture = new Texture2D(1, 1, BraxImage::ImageFormat_RGB8, white);
    }

    void Renderer::DrawGUI(BraxGUI::Server* gui)
    {
        // Textures that left their maps since the last frame are used by nothing now.
        GUIResources::DeleteRetiredTextures();

        uint32_t width = gui->viewportWidth;
        uint32_t height = gui->viewportHeight;
        // The projection is rebuilt only when the viewport size changes. With left 0, right width,
        // bottom height and top 0, pixel (0, 0) of an 800 by 600 viewport is the top-left corner.
        if (width != GUIResources::width || height != GUIResources::height)
        {
            GUIResources::width = width;
            GUIResources::height = height;
            // GUI pixels, y downwards.
            GUIResources::projection =
                glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f, -1.0f);
        }

        SetViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
        EnableScissorTest();
        DisableDepthTest();
        DisableDepthWrites();

        Shader* shaders[3] = {ShaderLibrary::GetGUITextShader(), ShaderLibrary::GetGUIQuadShader(),
                              ShaderLibrary::GetGUIShadowShader()};
        // Pending: the value reaches the program when SetShader next selects that shader.
        for (Shader* shader : shaders)
            if (shader != nullptr)
                shader->pendingParameters.Set("Projection", GUIResources::projection);

        // The list that is not being filled: with rcBufferIndex 0, list 1 is drawn.
        const BraxCore::Vector<BraxGUI::RC*>& front = gui->rcLists[1 - gui->rcBufferIndex];
        for (uint32_t i = 0; i < front.count; ++i)
            front.buffer[i]->Execute();

        DisableScissorTest();
        if (state.blendingEnabled)
            DisableBlending();
        EnableDepthTest();
        EnableDepthWrites();
    }

    Texture2D* Renderer::GetGUIImageTexture(BraxImage::Image* image)
    {
        if (image == nullptr)
            return whiteTexture;
        Texture2D* texture = GUIResources::FindImageTexture(image);
        if (texture != nullptr)
            return texture;
        // An image with no mipmap levels gets a 0 by 0 texture with no data.
        bool hasLevel = image->mipmaps.count > 0;
        const BraxImage::Mipmap* level = hasLevel ? &image->GetMipmap(0) : nullptr;
        texture = new Texture2D(hasLevel ? level->width : 0, hasLevel ? level->height : 0, image->format,
                                hasLevel ? level->data : nullptr);
        texture->GenerateMipmaps();
        GUIResources::SetImageTexture(image, texture);
        return texture;
    }
}
