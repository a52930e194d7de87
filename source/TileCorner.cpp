/*
 * Loads the corner post's model onto the node itself; SetRotation turns it into place through
 * CellRotation, and the destructor takes it out of the scene before releasing the model.
 */
#include "TileCorner.h"

#include "CellRotation.h"

#include <BraxEngine/ModelComponent.h>

TileCorner::TileCorner()
{
    this->model.Load(*this, "models/crnr01.dae", {"materials/wall01.material"});
}

TileCorner::~TileCorner()
{
    SetScene(nullptr);
    if (this->parent != nullptr)
        this->parent->DetachChild(*this);
    if (BraxEngine::ModelComponent* component = GetComponent<BraxEngine::ModelComponent>())
        component->SetModel(nullptr);
    this->model.Release();
}

void TileCorner::SetRotation(float angleDegrees)
{
    SetOrientation(CellRotation(angleDegrees));
}
