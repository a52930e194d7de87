#pragma once

#include <glm/glm.hpp>

namespace BraxEngine
{
    class Shader;
}

// A white cross of four short lines around the centre of the screen, with a
// gap in the middle, drawn over the game's final image on the main thread.
class Crosshair
{
public:
    Crosshair();
    ~Crosshair();

    Crosshair(const Crosshair&) = delete;
    Crosshair& operator=(const Crosshair&) = delete;

    // The end points of the four segments, in pixels from the centre.
    void UpdateVertices();

    // The screen's pixel projection (y grows downwards); the shader, once it
    // exists, takes it at its next bind.
    void SetProjection(const glm::mat4& projection);

    // Draws the cross centred on the pixel at centre (in pixels, from the top left).
    void Draw(const glm::vec2& centre);

    glm::vec2 vertices[8];
    float gap;
    float length;
    glm::mat4 projection;
    BraxEngine::Shader* shader;
    glm::vec3 colour;
};
