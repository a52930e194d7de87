/*
 * Runs two render commands: a vertex-array draw, which first binds its shader if it has one and
 * applies its parameters, and a face-culling change.
 */
#include <BraxEngine/RCDrawVA.h>
#include <BraxEngine/RCSetFaceCulling.h>
#include <BraxEngine/Renderer.h>

namespace BraxEngine
{
    void RCDrawVA::Execute()
    {
        if (this->shader != nullptr)
            Renderer::SetShader(this->shader);
        this->parameters.ApplyToCurrentShader();
        Renderer::Draw(this->vertexArray);
    }

    void RCSetFaceCulling::Execute() { Renderer::SetFaceCulling(this->cullFront, this->cullBack); }
}
