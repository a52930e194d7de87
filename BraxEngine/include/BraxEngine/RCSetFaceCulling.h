#pragma once

#include <BraxEngine/RenderCommand.h>

namespace BraxEngine
{
    // Which faces the draws after it cull.
    class RCSetFaceCulling : public RenderCommand
    {
    public:
        RCSetFaceCulling() = default;
        void Execute() override;

        bool cullFront = false;
        bool cullBack = true;
    };
}
