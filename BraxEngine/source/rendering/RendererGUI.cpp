#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderParameter.h>
#include <BraxEngine/Texture2D.h>

#include <BraxGUI/RC.h>
#include <BraxGUI/Server.h>

#include <BraxImage/Image.h>

#include <glm/gtc/matrix_transform.hpp>

#include "GUIResources.h"
#include "GUIShaders.h"

namespace BraxEngine
{
    namespace
    {
        // The GUI projection, waiting in a shader's pending values for its next bind.
        class ProjectionParameter : public ShaderParameter
        {
        public:
            explicit ProjectionParameter(const glm::mat4& value) : ShaderParameter(6), value(value) {}
            void SetOnCurrentShader(const char* name) override { Renderer::SetShaderParameter(name, this->value); }

        private:
            glm::mat4 value;
        };
    }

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

        Shader* shaders[3] = {GUIShaders::Text(), GUIShaders::Quad(), GUIShaders::Shadow()};
        for (Shader* shader : shaders)
            shader->pendingParameters.Store("Projection", new ProjectionParameter(GUIResources::projection));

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
        bool hasLevel = image->mipmaps.count > 0;
        const BraxImage::Mipmap* level = hasLevel ? &image->GetMipmap(0) : nullptr;
        texture = new Texture2D(hasLevel ? level->width : 0, hasLevel ? level->height : 0, image->format,
                                hasLevel ? level->data : nullptr);
        texture->GenerateMipmaps();
        GUIResources::SetImageTexture(image, texture);
        return texture;
    }
}
