#pragma once

#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Paths of the models that the project's generator writes for these tests.
inline std::string TestModelPath(const char* name)
{
    return std::string(BRAX_DATA_DIR) + "/tests/models/" + name;
}

// Every model file of the data folder, the engine's, the game's and the
// tests', in a fixed order.
inline std::vector<std::string> DataModelFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(BRAX_DATA_DIR))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".dae")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What the model prints on standard output while it plays from key frame 0
// to 1 through two updates: what the pose of its bones makes it report.
inline std::string PrintedPlayingFirstInterval(BraxEngine::Model& model)
{
    BraxEngine::AnimationSequence sequence;
    sequence.AddFrame(0, 1, 0.0, false);
    model.animation.Play(sequence);
    testing::internal::CaptureStdout();
    model.Update(0.5);
    model.Update(0.25);
    return testing::internal::GetCapturedStdout();
}

// Every test starts and ends with an empty model library and collector.
class ModelLibraryTest : public testing::Test
{
protected:
    void TearDown() override
    {
        BraxEngine::ModelLibrary::Shutdown();
        // Skinned arrays of deleted models wait one pass before they go.
        BraxEngine::GarbageCollector::CollectVertexArrays();
        BraxEngine::GarbageCollector::CollectVertexArrays();
    }
};
