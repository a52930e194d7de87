/*
 * Builds a self-contained model viewer with its own scene, viewport and renderer. The camera node
 * carries a camera and one light of each kind. The model node shows a model loaded from file, with
 * a default material on its first mesh. The constructor wires the nodes and viewport into the
 * scene, and the destructor unhooks them in reverse before freeing the model and material it
 * loaded. SteerCamera turns mouse movement into camera moves and turns.
 */
#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/ModelViewport.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/SpotLightComponent.h>

#include <glm/gtc/quaternion.hpp>

namespace BraxEngine
{
    ModelViewport::ModelViewport(Game* game)
        : game(game), element(nullptr), eventHandler(*this), cameraRotationX(0.0f), cameraRotationY(0.0f),
          model(nullptr), material(nullptr)
    {
        // The 16:9 aspect holds only until OnSize sets the element's real aspect.
        this->cameraNode.AddComponent<CameraComponent>()->Set3DProjection(90.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
        this->cameraNode.AddComponent<DirectionalLightComponent>()->colour = glm::vec3(0.5f, 0.5f, 0.5f);
        this->cameraNode.AddComponent<AmbientLightComponent>()->colour = glm::vec3(0.25f, 0.25f, 0.25f);
        this->cameraNode.AddComponent<PointLightComponent>()->colour = glm::vec3(0.5f, 0.0f, 0.0f);
        SpotLightComponent* spot = this->cameraNode.AddComponent<SpotLightComponent>();
        spot->SetAngles(8.0f, 14.0f);
        spot->colour = glm::vec3(0.0f, 2.0f, 0.0f);
        // Starts the camera 10 units along +Z.
        this->cameraNode.Translate(glm::vec3(0.0f, 0.0f, 10.0f));

        // Without its model the viewer shows an empty, lit viewport.
        ModelComponent* modelComponent = this->modelNode.AddComponent<ModelComponent>();
        this->model = ModelLibrary::LoadFromFile("engine/models/default.dae");
        if (this->model != nullptr)
        {
            // SetModel leaves ownership with the viewer, which deletes the model in its
            // destructor.
            modelComponent->SetModel(this->model);
            this->material = MaterialLibrary::Create("engine/materials/default.material");
            if (this->material != nullptr && this->model->meshes.count > 0)
                this->model->meshes[0]->material = this->material;
        }

        // Every frame's command set clears to the same dark grey.
        for (DVRFrameCommands& frame : this->renderer.frameCommands)
        {
            frame.begin.clearColour[0] = 0.1f;
            frame.begin.clearColour[1] = 0.1f;
            frame.begin.clearColour[2] = 0.1f;
            frame.begin.clearColourBuffer = true;
        }
        this->viewport.SetViewportRenderer(&this->renderer);
        this->viewport.SetCameraNode(&this->cameraNode);
        this->scene.AddViewport(this->viewport);
        this->scene.AddSceneNode(this->cameraNode);
        this->scene.AddSceneNode(this->modelNode);
    }

    ModelViewport::~ModelViewport()
    {
        this->scene.RemoveSceneNode(this->modelNode);
        this->scene.RemoveSceneNode(this->cameraNode);
        this->scene.RemoveViewport(this->viewport);
        // Cleared before the delete below, so the component never holds a freed model.
        if (ModelComponent* component = this->modelNode.GetComponent<ModelComponent>())
            component->SetModel(nullptr);
        delete this->model;
        delete this->material;
    }

    // Both buttons pan (dy moves along -Y, dx along +X); left alone moves along Z by dy and turns
    // about Y by dx; right alone turns about X and Y. For example, dx = 10 with the right button
    // lowers cameraRotationY by 1.
    void ModelViewport::SteerCamera(bool leftDown, bool rightDown, float dx, float dy)
    {
        const float moveSpeed = 0.05f;
        const float turnSpeed = 0.1f;
        if (leftDown && rightDown)
        {
            this->cameraNode.Translate(glm::vec3(0.0f, -moveSpeed * dy, 0.0f));
            this->cameraNode.Translate(glm::vec3(moveSpeed * dx, 0.0f, 0.0f));
        }
        else if (leftDown)
        {
            this->cameraNode.Translate(glm::vec3(0.0f, 0.0f, moveSpeed * dy));
            this->cameraRotationY -= turnSpeed * dx;
        }
        else if (rightDown)
        {
            this->cameraRotationX -= turnSpeed * dy;
            this->cameraRotationY -= turnSpeed * dx;
        }
        // Orientation is rebuilt each call from the accumulated angles, Y first and then X, rather
        // than added onto the previous rotation.
        this->cameraNode.SetOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        this->cameraNode.Rotate(this->cameraRotationY, glm::vec3(0.0f, 1.0f, 0.0f));
        this->cameraNode.Rotate(this->cameraRotationX, glm::vec3(1.0f, 0.0f, 0.0f));
    }
}
