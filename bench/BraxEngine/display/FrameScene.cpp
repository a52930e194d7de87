/*
 * Builds the contents of the fixed scene declared in the header. HalfSize gives each box kind's
 * half extents. Boxes places 100 floor tiles, 40 border walls and 20 crates by their centres, 160
 * boxes in all. PointLights spreads the requested number of coloured lights over the level.
 */
#include "FrameScene.h"

namespace FrameScene
{
    glm::vec3 HalfSize(BoxKind kind)
    {
        switch (kind)
        {
        case FloorTile: return glm::vec3(2.0f, 0.1f, 2.0f);
        case WallAlongX: return glm::vec3(2.0f, 1.5f, 0.2f);
        case WallAlongZ: return glm::vec3(0.2f, 1.5f, 2.0f);
        default: return glm::vec3(0.5f);
        }
    }

    std::vector<Box> Boxes()
    {
        std::vector<Box> boxes;
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 10; ++x)
                boxes.push_back({FloorTile, glm::vec3(x * 4 + 2, -0.1f, z * 4 + 2)});
        for (int i = 0; i < 10; ++i)
        {
            boxes.push_back({WallAlongX, glm::vec3(i * 4 + 2, 1.5f, 0.0f)});
            boxes.push_back({WallAlongX, glm::vec3(i * 4 + 2, 1.5f, 40.0f)});
            boxes.push_back({WallAlongZ, glm::vec3(0.0f, 1.5f, i * 4 + 2)});
            boxes.push_back({WallAlongZ, glm::vec3(40.0f, 1.5f, i * 4 + 2)});
        }
        // Crates on a fixed scatter of cells.
        for (int i = 0; i < 20; ++i)
        {
            // Because 37 shares no factor with 100, the 20 cells differ; i 0 gives cell 11, a
            // crate at (6.5, 0.5, 5.5), half a unit off the cell centre.
            int cell = (i * 37 + 11) % 100;
            boxes.push_back({Crate, glm::vec3((cell % 10) * 4 + 2.5f, 0.5f, (cell / 10) * 4 + 1.5f)});
        }
        return boxes;
    }

    std::vector<PointLight> PointLights(int count)
    {
        std::vector<PointLight> lights;
        for (int i = 0; i < count; ++i)
        {
            // Spread over the level ahead of the camera, colours cycling.
            float along = 6.0f + 30.0f * static_cast<float>((i * 7) % count) / static_cast<float>(count);
            float across = static_cast<float>((i * 13) % 9) - 4.0f;
            // across, from -4 to 4, moves the light off that diagonal at right angles, and colour
            // brightens channel i % 3.
            glm::vec3 position(along + across, 2.5f, along - across);
            glm::vec3 colour(0.5f + 0.5f * static_cast<float>(i % 3 == 0), 0.5f + 0.5f * static_cast<float>(i % 3 == 1),
                             0.5f + 0.5f * static_cast<float>(i % 3 == 2));
            lights.push_back({position, colour});
        }
        return lights;
    }
}
