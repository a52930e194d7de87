#pragma once

#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/ModelViewportEventHandler.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>

namespace BraxGUI
{
    class Element;
}

namespace BraxEngine
{
    class Game;
    class Material;
    class Model;

    // One model, lit by a camera that carries its own lights, rendered by the
    // deferred renderer into a GUI element.
    class ModelViewport
    {
    public:
        explicit ModelViewport(Game* game);
        ModelViewport(const ModelViewport&) = delete;
        ModelViewport& operator=(const ModelViewport&) = delete;
        ~ModelViewport();

        // The camera moves for one update of a captured mouse: both buttons pan,
        // the left moves forward and back and turns, the right turns and tilts;
        // the orientation is then rebuilt from the stored angles.
        void SteerCamera(bool leftDown, bool rightDown, float dx, float dy);

        Game* game;
        BraxGUI::Element* element;
        ModelViewportEventHandler eventHandler;
        DefaultScene scene;
        SceneViewport viewport;
        DefaultViewportRenderer renderer;
        SceneNode cameraNode;
        SceneNode modelNode;
        float cameraRotationX;
        float cameraRotationY;
        // What the viewer asked the libraries for, deleted with it; null when
        // the file was missing.
        Model* model;
        Material* material;
    };
}
