#pragma once

#include <glm/glm.hpp>

#include <vector>

// The fixed scene of the frame benchmarks: a 10 x 10 level of 4-unit cells
// with floor tiles, border walls and crates, seen from one corner; an ambient
// light, a directional light and a number of point lights over the level.
namespace FrameScene
{
    const int width = 1280;
    const int height = 720;

    // The kinds of box, each one vertex array.
    enum BoxKind
    {
        FloorTile,
        WallAlongX,
        WallAlongZ,
        Crate,
        BoxKindCount
    };

    struct Box
    {
        BoxKind kind;
        glm::vec3 position;
    };

    struct PointLight
    {
        glm::vec3 position;
        glm::vec3 colour;
    };

    glm::vec3 HalfSize(BoxKind kind);
    std::vector<Box> Boxes();
    std::vector<PointLight> PointLights(int count);

    const glm::vec3 eye(2.0f, 1.7f, 2.0f);
    const glm::vec3 target(30.0f, 0.0f, 30.0f);
    const glm::vec3 ambientColour(0.2f);
    const glm::vec3 directionalColour(0.4f);
    // Attenuation of every point light: constant, linear, quadratic.
    const glm::vec3 attenuation(1.0f, 0.0f, 0.05f);
}
