/*
 * Deletes the model on destruction only if the component owns it; SetModel always gives up
 * ownership, so a model set through it stays the caller's to free.
 */
#include <BraxEngine/ModelComponent.h>

#include <BraxEngine/Model.h>

namespace BraxEngine
{
    ModelComponent::~ModelComponent()
    {
        if (this->ownsModel)
            delete this->model;
    }

    void ModelComponent::SetModel(Model* newModel)
    {
        this->model = newModel;
        this->ownsModel = false;
        NotifyChanged();
    }
}
