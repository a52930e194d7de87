#pragma once

#include "LoadedModel.h"

#include <BraxEngine/SceneNode.h>

// The post that closes the gap where two walls meet at a convex corner; built
// for the top-left corner of a cell and turned into place. It has no body.
class TileCorner : public BraxEngine::SceneNode
{
public:
    TileCorner();
    // Leaves the scene before its model and material go.
    ~TileCorner() override;

    void SetRotation(float angleDegrees);

    LoadedModel model;
};
