#pragma once

#include <BraxEngine/Component.h>

namespace BraxEngine
{
    class Model;

    // Shows a model on its node. The model belongs to the caller unless ownsModel is set.
    class ModelComponent : public Component
    {
    public:
        Model* model = nullptr;
        bool cullFrontFaces = false;
        bool cullBackFaces = true;
        bool ownsModel = false;

        explicit ModelComponent(SceneNode& owner) : Component(owner) {}
        ~ModelComponent() override;

        static const char* StaticName() { return "Model"; }
        const char* GetName() const override { return StaticName(); }

        // The scene rebuilds the model's culling object from this; the component
        // does not own a model given here.
        void SetModel(Model* newModel);
        Model* GetModel() const { return this->model; }
    };
}
