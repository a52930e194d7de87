#include <BraxEngine/ModelComponent.h>

#if __has_include(<BraxEngine/Model.h>)
#include <BraxEngine/Model.h>
#define BRAXENGINE_HAS_MODEL 1
#endif

namespace BraxEngine
{
    ModelComponent::~ModelComponent()
    {
#ifdef BRAXENGINE_HAS_MODEL
        if (this->ownsModel)
            delete this->model;
#endif
    }

    void ModelComponent::SetModel(Model* newModel)
    {
        this->model = newModel;
        this->ownsModel = false;
        NotifyChanged();
    }
}
