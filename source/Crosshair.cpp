/*
 * Draws the crosshair as eight vertices held in client memory, paired by index into four GL_LINES
 * segments, one arm per direction from the centre. The constructor builds the vertices. The first
 * Draw acquires the shader and hands it the stored projection and colour, and the destructor gives
 * it back. SetProjection stores the matrix and, once the shader exists, also passes it straight
 * on, so OnSize can call it before or after the first Draw.
 */
#include "Crosshair.h"

#include <BraxCore/Assert.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/VertexFormat.h>

#include <braxgl/braxgl.h>

#include <cstdint>

Crosshair::Crosshair()
    : gap(4.0f), length(4.0f), projection(1.0f), shader(nullptr), colour(1.0f, 1.0f, 1.0f)
{
    UpdateVertices();
}

Crosshair::~Crosshair()
{
    if (this->shader != nullptr)
        BraxEngine::ShaderLibrary::Unacquire(this->shader);
}

void Crosshair::UpdateVertices()
{
    const float g = this->gap;
    const float l = this->length;
    // Each pair is one arm that starts gap pixels out and ends gap + length out; with the defaults
    // 4 and 4 the first arm runs from (0, 4) to (0, 8).
    this->vertices[0] = glm::vec2(0.0f, g);
    this->vertices[1] = glm::vec2(0.0f, g + l);
    this->vertices[2] = glm::vec2(-g, 0.0f);
    this->vertices[3] = glm::vec2(-g - l, 0.0f);
    this->vertices[4] = glm::vec2(0.0f, -g);
    this->vertices[5] = glm::vec2(0.0f, -g - l);
    this->vertices[6] = glm::vec2(g, 0.0f);
    this->vertices[7] = glm::vec2(g + l, 0.0f);
}

void Crosshair::SetProjection(const glm::mat4& projection)
{
    this->projection = projection;
    if (this->shader != nullptr)
        this->shader->pendingParameters.Set("ProjectionMatrix", projection);
}

void Crosshair::Draw(const glm::vec2& centre)
{
    if (this->shader == nullptr)
    {
        this->shader = BraxEngine::ShaderLibrary::Acquire("Crosshair_VS", "Crosshair_FS");
        BRAXCORE_ASSERT(this->shader != nullptr);
        // A projection stored before the shader existed reaches it here; colour is read only at
        // this point, so later changes to colour are not sent to an existing shader.
        this->shader->pendingParameters.Set("ProjectionMatrix", this->projection);
        this->shader->pendingParameters.Set("Colour", this->colour);
    }
    BraxEngine::Renderer::SetShader(this->shader);

    // The middle of the pixel, so that one-pixel lines fall on whole pixels.
    BraxEngine::Renderer::SetShaderParameter("Position", glm::vec2(centre.x + 0.5f, centre.y + 0.5f));

    // The vertices come from client memory: no buffer may stay bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Client-side vertex and index pointers are only read as memory while both binding points are
    // 0.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    BraxEngine::Renderer::SetVertexFormat(BraxEngine::VertexFormat::P2, &this->vertices[0].x);
    static const std::uint32_t indices[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    // Indices 0 to 7 in order, so each consecutive pair of vertices becomes one of the four lines.
    glDrawElements(GL_LINES, 8, GL_UNSIGNED_INT, indices);
}
