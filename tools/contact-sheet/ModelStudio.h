#pragma once

#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace BraxEngine
{
    struct GameWindow;
    class Model;
}

// The corner of world space a model sits in, one model at a time: a camera
// that frames it, an ambient and a directional light, and the deferred
// renderer, whose final image is read back from the game window.
class ModelStudio
{
public:
    // Opens a game window of one cell; the renderer must have started.
    explicit ModelStudio(int cellSize);
    ModelStudio(const ModelStudio&) = delete;
    ModelStudio& operator=(const ModelStudio&) = delete;
    // Hands the context back and closes the window.
    ~ModelStudio();

    bool IsOpen() const { return this->window != nullptr; }

    // The model framed by its box, seen from the front right (viewSide.x +1:
    // the +z side) or the back left (-1: the -z side), and from above
    // (viewSide.y +1) or below (-1); RGBA rows from the top.
    std::vector<std::uint8_t> Shoot(BraxEngine::Model& model, const glm::vec3& boxMin, const glm::vec3& boxMax,
                                    const glm::vec2& viewSide);

private:
    void ExecuteFrame();

    int cellSize;
    BraxEngine::GameWindow* window = nullptr;
    BraxEngine::SceneNode cameraNode, modelNode, ambientNode, directionalNode;
    BraxEngine::AmbientLightComponent* ambient = nullptr;
    BraxEngine::DirectionalLightComponent* directional = nullptr;
    BraxEngine::SceneViewport viewport;
    std::unique_ptr<BraxEngine::DefaultViewportRenderer> renderer;
};
