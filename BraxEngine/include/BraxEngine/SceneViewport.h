#pragma once

#include <BraxCore/Vector.h>

#include <glm/mat4x4.hpp>

namespace BraxEngine
{
    class AmbientLightComponent;
    class DirectionalLightComponent;
    class ModelComponent;
    class PointLightComponent;
    class Scene;
    class SceneNode;
    class SpotLightComponent;
    class ViewportRenderer;

    // One view into a scene: camera node, renderer, size, and what is visible in it
    // this frame. The lists are valid only for the frame that filled them.
    class SceneViewport
    {
    public:
        Scene* scene = nullptr;
        SceneNode* cameraNode = nullptr;
        ViewportRenderer* renderer = nullptr;
        unsigned width = 0;
        unsigned height = 0;
        BraxCore::Vector<ModelComponent*> visibleModels;
        BraxCore::Vector<AmbientLightComponent*> visibleAmbientLights;
        BraxCore::Vector<DirectionalLightComponent*> visibleDirectionalLights;
        BraxCore::Vector<PointLightComponent*> visiblePointLights;
        BraxCore::Vector<SpotLightComponent*> visibleSpotLights;

        SceneViewport() = default;
        SceneViewport(const SceneViewport&) = delete;
        SceneViewport& operator=(const SceneViewport&) = delete;
        // Tells neither the scene nor the renderer.
        virtual ~SceneViewport() = default;

        Scene* GetScene() const { return this->scene; }
        void SetCameraNode(SceneNode* node) { this->cameraNode = node; }
        SceneNode* GetCameraNode() const { return this->cameraNode; }
        void SetViewportRenderer(ViewportRenderer* newRenderer);
        ViewportRenderer* GetViewportRenderer() const { return this->renderer; }
        void Resize(unsigned newWidth, unsigned newHeight);
        unsigned GetWidth() const { return this->width; }
        unsigned GetHeight() const { return this->height; }
        // Pixel coordinates, origin at the top left.
        glm::mat4 Get2DProjection() const;
        // Empties the five lists, keeping their buffers.
        void ClearVisibleLists();
    };
}
