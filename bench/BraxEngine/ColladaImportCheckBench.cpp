// The check that reads a COLLADA file before the importer, beside the import of
// the same file as the model library does it, on two shapes whose counts a
// careless check multiplies: many visual scenes each naming a node that many
// node instances may mean, and a skin whose weights name many joint inputs over
// many indices. Both files load; the check must stay a small share of the load.
// A third shape the check refuses: node instances that multiply, which the
// importer would build until its memory ran out. Last, the check alone on
// shapes whose import cost it prices over the whole file, each at a size and
// at twice that size: its time must follow the file, not the priced cost.

#include "models/colladacheck/ColladaImportCheck.h"
#include "models/ModelImportSettings.h"

// The tests' shapes, so that what is timed is what is tested.
#include "../../BraxEngine/tests/ColladaShapes.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    const int columnVertexCount = 8;

    // A box column skinned to a two-joint skeleton, laid out as the game's
    // models are: the weights element, nodes added to the scene the document
    // shows, and further visual scenes are the parts the shapes below replace.
    std::string SkinnedColumn(const std::string& vertexWeights, const std::string& sceneNodes,
                              const std::string& otherScenes)
    {
        return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="Column-mesh" name="Column">
      <mesh>
        <source id="Column-mesh-positions">
          <float_array id="Column-mesh-positions-array" count="24">-0.25 0 0.25 0.25 0 0.25 0.25 0 -0.25 -0.25 0 -0.25 -0.25 2 0.25 0.25 2 0.25 0.25 2 -0.25 -0.25 2 -0.25</float_array>
          <technique_common><accessor source="#Column-mesh-positions-array" count="8" stride="3">
            <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
          </accessor></technique_common>
        </source>
        <vertices id="Column-mesh-vertices"><input semantic="POSITION" source="#Column-mesh-positions"/></vertices>
        <triangles count="12">
          <input semantic="VERTEX" source="#Column-mesh-vertices" offset="0"/>
          <p>0 1 5 5 4 0 1 2 6 6 5 1 2 3 7 7 6 2 3 0 4 4 7 3 4 5 6 6 7 4 0 3 2 2 1 0</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_controllers>
    <controller id="Column-skin" name="Column-skin">
      <skin source="#Column-mesh">
        <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>
        <source id="Column-skin-joints">
          <Name_array id="Column-skin-joints-array" count="2">Root Arm</Name_array>
          <technique_common><accessor source="#Column-skin-joints-array" count="2" stride="1">
            <param name="JOINT" type="name"/>
          </accessor></technique_common>
        </source>
        <source id="Column-skin-bindposes">
          <float_array id="Column-skin-bindposes-array" count="32">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1</float_array>
          <technique_common><accessor source="#Column-skin-bindposes-array" count="2" stride="16">
            <param name="TRANSFORM" type="float4x4"/>
          </accessor></technique_common>
        </source>
)" + vertexWeights + R"(      </skin>
    </controller>
  </library_controllers>
  <library_visual_scenes>
    <visual_scene id="Scene" name="Scene">
      <node id="Root" name="Root" sid="Root" type="JOINT">
        <matrix sid="transform">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>
        <node id="Arm" name="Arm" sid="Arm" type="JOINT">
          <matrix sid="transform">1 0 0 0 0 1 0 1 0 0 1 0 0 0 0 1</matrix>
        </node>
      </node>
      <node id="Column" name="Column" sid="Column" type="NODE">
        <instance_controller url="#Column-skin"><skeleton>#Root</skeleton></instance_controller>
      </node>
)" + sceneNodes + R"(    </visual_scene>
)" + otherScenes + R"(  </library_visual_scenes>
  <scene><instance_visual_scene url="#Scene"/></scene>
</COLLADA>
)";
    }

    // Every column vertex shares weightsPerVertex equal weights, alternately on
    // each joint, with jointInputs JOINT inputs naming the same joints. They
    // share offset 0 so that each tuple of <v> stays a joint and a weight, as
    // the importer reads it. Repeated lines go unindented: a shape's bytes are
    // its elements.
    std::string VertexWeights(int64_t jointInputs, int64_t weightsPerVertex)
    {
        std::string text = "        <source id=\"Column-skin-weights\">\n"
                           "          <float_array id=\"Column-skin-weights-array\" count=\"1\">" +
                           std::to_string(1.0 / static_cast<double>(weightsPerVertex)) +
                           "</float_array>\n"
                           "          <technique_common><accessor source=\"#Column-skin-weights-array\" count=\"1\" stride=\"1\">\n"
                           "            <param name=\"WEIGHT\" type=\"float\"/>\n"
                           "          </accessor></technique_common>\n"
                           "        </source>\n"
                           "        <joints>\n"
                           "          <input semantic=\"JOINT\" source=\"#Column-skin-joints\"/>\n"
                           "          <input semantic=\"INV_BIND_MATRIX\" source=\"#Column-skin-bindposes\"/>\n"
                           "        </joints>\n"
                           "        <vertex_weights count=\"" + std::to_string(columnVertexCount) + "\">\n";
        for (int64_t input = 0; input < jointInputs; ++input)
            text += "<input semantic=\"JOINT\" source=\"#Column-skin-joints\" offset=\"0\"/>\n";
        text += "          <input semantic=\"WEIGHT\" source=\"#Column-skin-weights\" offset=\"1\"/>\n          <vcount>";
        for (int vertex = 0; vertex < columnVertexCount; ++vertex)
            text += std::to_string(weightsPerVertex) + (vertex + 1 < columnVertexCount ? " " : "");
        text += "</vcount>\n          <v>";
        for (int vertex = 0; vertex < columnVertexCount; ++vertex)
        {
            for (int64_t weight = 0; weight < weightsPerVertex; ++weight)
                text += weight % 2 == 0 ? "0 0 " : "1 0 ";
        }
        text.pop_back();
        return text + "</v>\n        </vertex_weights>\n";
    }

    // sceneCount visual scenes, each holding a node named x, and as many
    // instances of x in the scene the document shows, where the importer reads
    // them: the name could mean the node of any scene.
    std::string ScenesAndInstances(int64_t sceneCount)
    {
        std::string instances = "      <node id=\"Instances\" name=\"Instances\" type=\"NODE\">\n";
        for (int64_t instance = 0; instance < sceneCount; ++instance)
            instances += "<instance_node url=\"#x\"/>\n";
        instances += "      </node>\n      <node name=\"x\"/>\n";
        std::string scenes;
        for (int64_t scene = 1; scene < sceneCount; ++scene)
            scenes += "<visual_scene id=\"Scene" + std::to_string(scene) + "\"><node name=\"x\"/></visual_scene>\n";
        return SkinnedColumn(VertexWeights(1, 1), instances, scenes);
    }

    // jointInputs JOINT inputs over indexCount indices in <v>.
    std::string SkinOfManyJointInputs(int64_t jointInputs, int64_t indexCount)
    {
        return SkinnedColumn(VertexWeights(jointInputs, indexCount / 2 / columnVertexCount), "", "");
    }

    // The text as a file of a new temporary folder, removed with the object.
    class GeneratedFile
    {
    public:
        explicit GeneratedFile(const std::string& text)
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "brax-collada-XXXXXX").string();
            if (mkdtemp(&pattern[0]) == nullptr)
                return;
            this->folder = pattern;
            const std::filesystem::path file = std::filesystem::path(pattern) / "generated.dae";
            std::ofstream stream(file, std::ios::binary);
            stream << text;
            if (stream.flush())
                this->path = file.string();
        }

        ~GeneratedFile()
        {
            std::error_code ignored;
            if (!this->folder.empty())
                std::filesystem::remove_all(this->folder, ignored);
        }

        GeneratedFile(const GeneratedFile&) = delete;
        GeneratedFile& operator=(const GeneratedFile&) = delete;

        std::string path;

    private:
        std::string folder;
    };

    void ReportBytes(benchmark::State& state, const std::string& text)
    {
        state.counters["bytes"] = static_cast<double>(text.size());
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    }

    void Check(benchmark::State& state, const std::string& text)
    {
        GeneratedFile file(text);
        if (file.path.empty())
            return state.SkipWithError("the generated file could not be written");
        for (auto _ : state)
        {
            BraxEngine::ColladaImportCheck check;
            if (!check.Accepts(file.path.c_str()))
            {
                state.SkipWithError(check.error.c_str());
                break;
            }
        }
        ReportBytes(state, text);
    }

    void Import(benchmark::State& state, const std::string& text)
    {
        GeneratedFile file(text);
        if (file.path.empty())
            return state.SkipWithError("the generated file could not be written");
        for (auto _ : state)
        {
            Assimp::Importer importer;
            importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, BraxEngine::ModelImportSettings::removedComponents);
            const aiScene* scene = importer.ReadFile(file.path.c_str(), BraxEngine::ModelImportSettings::importSteps);
            if (scene == nullptr)
            {
                state.SkipWithError(importer.GetErrorString());
                break;
            }
            benchmark::DoNotOptimize(scene);
        }
        ReportBytes(state, text);
    }

    // length library nodes, each instancing the next one twice, the first
    // instanced by the scene: the importer would build 2^length nodes.
    std::string InstancesThatMultiply(int64_t length)
    {
        std::string nodes = "  <library_nodes>\n";
        for (int64_t node = 0; node < length; ++node)
        {
            const std::string next = "<instance_node url=\"#Link" + std::to_string(node + 1) + "\"/>";
            nodes += "<node id=\"Link" + std::to_string(node) + "\">" + (node + 1 < length ? next + next : "") + "</node>\n";
        }
        nodes += "  </library_nodes>\n";
        std::string text = SkinnedColumn(VertexWeights(1, 1), "      <node id=\"Chain\"><instance_node url=\"#Link0\"/></node>\n", "");
        return text.replace(text.find("  <library_visual_scenes>"), 0, nodes);
    }

    // The check of a file that it refuses, which the importer could not survive.
    void Refuse(benchmark::State& state, const std::string& text)
    {
        GeneratedFile file(text);
        if (file.path.empty())
            return state.SkipWithError("the generated file could not be written");
        for (auto _ : state)
        {
            BraxEngine::ColladaImportCheck check;
            if (check.Accepts(file.path.c_str()))
            {
                state.SkipWithError("the check accepted the file");
                break;
            }
        }
        ReportBytes(state, text);
    }

    // The check of a file whether it accepts it or not, with what it priced
    // and whether it accepted.
    void Price(benchmark::State& state, const std::string& text)
    {
        GeneratedFile file(text);
        if (file.path.empty())
            return state.SkipWithError("the generated file could not be written");
        BraxEngine::ColladaImportCheck check;
        bool accepted = false;
        for (auto _ : state)
            accepted = check.Accepts(file.path.c_str());
        state.counters["accepted"] = accepted ? 1 : 0;
        state.counters["priced_MB"] = static_cast<double>(check.pricedBytes >> 20);
        state.counters["priced_Gsteps"] = static_cast<double>(check.pricedSteps) / 1e9;
        ReportBytes(state, text);
    }

    // Skins each counting as many vertices as their <vcount> and <v> weigh.
    void CheckSkinsOfWeightCounts(benchmark::State& state)
    {
        Price(state, ColladaShapes::SkinsOfWeightCounts(static_cast<int>(state.range(0)), state.range(1), true));
    }

    void CheckGeometryBoundManyTimes(benchmark::State& state)
    {
        Price(state, ColladaShapes::GeometryBoundManyTimes(static_cast<int>(state.range(0)), state.range(1)));
    }

    void CheckChannelsSharingASource(benchmark::State& state)
    {
        Price(state, ColladaShapes::ChannelsSharingASource(static_cast<int>(state.range(0)), state.range(1)));
    }

    void CheckInstancesThatMultiply(benchmark::State& state)
    {
        Refuse(state, InstancesThatMultiply(state.range(0)));
    }

    void CheckScenesAndInstances(benchmark::State& state)
    {
        Check(state, ScenesAndInstances(state.range(0)));
    }

    void ImportScenesAndInstances(benchmark::State& state)
    {
        Import(state, ScenesAndInstances(state.range(0)));
    }

    void CheckSkinOfManyJointInputs(benchmark::State& state)
    {
        Check(state, SkinOfManyJointInputs(state.range(0), state.range(1)));
    }

    void ImportSkinOfManyJointInputs(benchmark::State& state)
    {
        Import(state, SkinOfManyJointInputs(state.range(0), state.range(1)));
    }
}

// Counters: the file's bytes, so that the two sizes of a shape compare.
BENCHMARK(CheckScenesAndInstances)->ArgName("scenes")->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportScenesAndInstances)->ArgName("scenes")->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckSkinOfManyJointInputs)
    ->ArgNames({"joint_inputs", "indices"})
    ->Args({5000, 100000})
    ->Args({10000, 200000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportSkinOfManyJointInputs)
    ->ArgNames({"joint_inputs", "indices"})
    ->Args({5000, 100000})
    ->Args({10000, 200000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CheckInstancesThatMultiply)->ArgName("nodes")->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckSkinsOfWeightCounts)
    ->ArgNames({"controllers", "weights"})
    ->Args({40, 50000})
    ->Args({40, 100000})
    ->Unit(benchmark::kMillisecond);
// Within the budget, so that the check reads the whole file: the geometry
// and the keys double with the file.
BENCHMARK(CheckGeometryBoundManyTimes)
    ->ArgNames({"bindings", "triangles"})
    ->Args({40, 5000})
    ->Args({40, 10000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CheckChannelsSharingASource)
    ->ArgNames({"channels", "keys"})
    ->Args({10, 2000})
    ->Args({20, 4000})
    ->Unit(benchmark::kMillisecond);
