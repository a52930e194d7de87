#pragma once

#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/ModelLibrary.h>

#include <gtest/gtest.h>

#include <string>

// Paths of the models that the project's generator writes for these tests.
inline std::string TestModelPath(const char* name)
{
    return std::string(BRAX_DATA_DIR) + "/tests/models/" + name;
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
