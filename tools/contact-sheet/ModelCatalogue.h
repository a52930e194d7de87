#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

// What the contact sheet shows: every model file of the data folder and the
// materials the game puts on its meshes.

struct ModelEntry
{
    std::string file;
    // Mesh i gets material file i; meshes past the list get the engine's default.
    std::vector<std::string> materials;
    // For emissive materials whose colour the game sets at run time.
    bool setsEmissiveColour = false;
    glm::vec3 emissiveColour{1.0f};
};

// The ".dae" files of models/ and engine/models/ below the working folder, by name.
std::vector<ModelEntry> ListModels();
