#pragma once

#include "ModelTestSupport.h"
#include "TestPNG.h"

#include <BraxEngine/Model.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Small edits of the project's skinned test model, each a file that a game
// could be handed in place of one of its own models.

inline std::string Repeat(const std::string& part, int times)
{
    std::string text;
    for (int count = 0; count < times; ++count)
        text += part;
    return text;
}

// A chain of library nodes, each instancing the next one `branches` times.
inline std::string InstanceChain(int length, int branches = 1)
{
    std::string nodes = "<library_nodes>";
    for (int index = 0; index < length; ++index)
    {
        nodes += "<node id=\"Link" + std::to_string(index) + "\">";
        if (index + 1 < length)
            nodes += Repeat("<instance_node url=\"#Link" + std::to_string(index + 1) + "\"/>", branches);
        nodes += "</node>";
    }
    return nodes + "</library_nodes>";
}

struct Change
{
    const char* line;
    std::string replacement;
};

// The first occurrence of each line replaced.
struct Edit
{
    const char* name;
    std::vector<Change> changes;
};

inline std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string EditedModel(const Edit& edit)
{
    std::string text = ReadTestFile(TestModelPath("skinned-two-takes.dae"));
    for (const Change& change : edit.changes)
    {
        const std::size_t at = text.find(change.line);
        EXPECT_NE(std::string::npos, at) << change.line;
        if (at != std::string::npos)
            text.replace(at, std::strlen(change.line), change.replacement);
    }
    return text;
}

// Loads the file, with what was printed meanwhile.
inline std::unique_ptr<BraxEngine::Model> LoadPrinting(const std::string& path, std::string& printed)
{
    testing::internal::CaptureStdout();
    std::unique_ptr<BraxEngine::Model> model(BraxEngine::ModelLibrary::LoadFromFile(path.c_str()));
    printed = testing::internal::GetCapturedStdout();
    return model;
}

// Writes the edited model and loads it.
inline std::unique_ptr<BraxEngine::Model> LoadEdited(const Edit& edit, std::string& path, std::string& printed)
{
    path = TestFilePath("edited.dae");
    std::ofstream(path, std::ios::binary) << EditedModel(edit);
    std::unique_ptr<BraxEngine::Model> model = LoadPrinting(path, printed);
    std::remove(path.c_str());
    return model;
}

const char markerGeometry[] = "<instance_geometry url=\"#Marker-mesh\"/>";
const char selfInstance[] = "<instance_node url=\"#Marker\"/>";
const char scenes[] = "<library_visual_scenes>";
const char chainStart[] = "<instance_node url=\"#Link0\"/>";
const char markerNode[] = "<node id=\"Marker\"";
const char lastWeight[] = "1 71</v>";
