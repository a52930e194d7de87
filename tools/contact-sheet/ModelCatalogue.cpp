/*
 * Lists the ".dae" files found directly in engine/models and models under the working folder as
 * ModelEntry records sorted by path. Each path is looked up in a fixed table of the materials and
 * emissive colours the game gives that model. A file missing from the table keeps the ModelEntry
 * defaults. Table keys must equal the "folder/filename" strings AddFolder builds, because the
 * lookup is exact string equality.
 */
#include "ModelCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace
{
    // One table row: material files in mesh order, plus the emissive colour, which only counts
    // when setsEmissiveColour is true.
    struct Look
    {
        std::vector<std::string> materials;
        bool setsEmissiveColour;
        glm::vec3 emissiveColour;
    };

    // The materials the game's objects put on each model, so that the sheet
    // shows what a player would see; the emissive colours are the ones the
    // game sets (a fresh glow stick, the bullet trail, the white exit marker).
    const std::map<std::string, Look>& GameLooks()
    {
        // A function-local static, so the table is built once, on the first call, and every later
        // lookup shares it.
        static const std::map<std::string, Look> looks = {
            {"engine/models/default.dae", {{"engine/materials/simple-emissive.material"}, true, {1.0f, 1.0f, 1.0f}}},
            {"models/wall01.dae", {{"materials/wall01.material"}, false, {}}},
            {"models/door01.dae", {{"materials/wall01.material", "materials/door01.material"}, false, {}}},
            {"models/crnr01.dae", {{"materials/wall01.material"}, false, {}}},
            {"models/floor01.dae", {{"materials/ceiling01.material", "materials/floor01.material"}, false, {}}},
            {"models/pistol-with-hand.dae", {{"materials/hand.material", "materials/pistol.material"}, false, {}}},
            {"models/ar-with-hand.dae", {{"materials/ar.material"}, false, {}}},
            {"models/torch-with-hand.dae", {{"materials/hand.material", "materials/flashlight.material"}, false, {}}},
            {"models/lightling.dae", {{"materials/lightling.material"}, false, {}}},
            {"models/glowstickspent.dae", {{"materials/glowstickspent.material"}, true, {0.3f, 1.5f, 0.45f}}},
            {"models/bullet-trail.dae", {{"engine/materials/simple-emissive.material"}, true, {1.0f, 1.0f, 0.75f}}},
            {"models/powerswitch.dae", {{"materials/powerswitch.material"}, false, {}}},
            {"models/pistol_pickup.dae", {{"materials/pistol.material"}, false, {}}},
            {"models/ar.dae", {{"materials/ar.material"}, false, {}}},
            {"models/medkit.dae", {{"materials/medkit.material"}, false, {}}},
            {"models/ammopackpistol.dae", {{"materials/ammopack-pistol.material"}, false, {}}},
            {"models/ammopack_ar.dae", {{"materials/ammopack-ar.material"}, false, {}}},
            {"models/glowsticknew.dae", {{"materials/glowsticknew.material"}, false, {}}},
        };
        return looks;
    }

    void AddFolder(const char* folder, std::vector<ModelEntry>& entries)
    {
        // With the error_code overload, a missing or unreadable folder makes the iterator start at
        // its end instead of throwing, so that folder adds nothing.
        std::error_code error;
        // The iterator does not descend into subfolders, and the order it yields is unspecified,
        // which is why ListModels sorts afterwards.
        for (const auto& item : std::filesystem::directory_iterator(folder, error))
        {
            // The extension test is case sensitive, so a file named "X.DAE" is skipped.
            if (!item.is_regular_file() || item.path().extension() != ".dae")
                continue;
            ModelEntry entry;
            // The key uses the folder exactly as passed, so "models" + "/" + "ar.dae" gives
            // "models/ar.dae", which matches its table key.
            entry.file = std::string(folder) + "/" + item.path().filename().string();
            auto look = GameLooks().find(entry.file);
            if (look != GameLooks().end())
            {
                entry.materials = look->second.materials;
                entry.setsEmissiveColour = look->second.setsEmissiveColour;
                entry.emissiveColour = look->second.emissiveColour;
            }
            // An entry with no table row keeps empty materials, setsEmissiveColour false and
            // emissive colour 1.
            entries.push_back(entry);
        }
    }
}

std::vector<ModelEntry> ListModels()
{
    std::vector<ModelEntry> entries;
    AddFolder("engine/models", entries);
    AddFolder("models", entries);
    // std::string ordering compares bytes. All "engine/models/" entries therefore come before
    // "models/" ones ('e' < 'm'), and "models/ammopack_ar.dae" precedes
    // "models/ammopackpistol.dae" ('_' < 'p').
    std::sort(entries.begin(), entries.end(),
              [](const ModelEntry& a, const ModelEntry& b) { return a.file < b.file; });
    return entries;
}
