// A model file's load through the import helper beside the same load in the
// engine's own process, for every game model and for a grid of 300,000
// triangles, each figure the median of 5 repetitions:
//
//   ModelLoad/<file>/in_process          the importer in this process, then the
//                                        definition and the first model
//   ModelLoad/<file>/child_kept_helper   ModelLibrary::LoadFromFile, the helper
//                                        already running (the definition cache
//                                        emptied between loads)
//   ModelLoad/<file>/child_fresh_helper  the same with no helper running: the
//                                        library shut down between loads
//
// For the grid, and for the largest game model, the parts of a load through
// the helper one by one (ModelLoadPart/...): the importer alone, the whole
// round trip of the helper (its import and build, and the definition it
// writes relayed into the engine), and the definition and model made from a
// scene. Writing and reading the definition alone is DefinitionFormatBench's.
//
// Last, the grid's load as the first thing a fresh process does
// (ModelLoadFreshProcess/...): the time is the load as the process measured
// it; process_ms is the process's whole life, from its spawn until it is
// reaped.
//
// Under the sanitizers the grid has 3,000 triangles: the run only shows that
// the benchmarks work, and must stay short.

#include "freshimport/InProcessImport.h"
#include "models/import/ImportBounds.h"
#include "models/import/ImportHelper.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace BraxEngine;

namespace
{
#if defined(__SANITIZE_ADDRESS__)
    const int gridColumns = 50;
    const int gridRows = 30;
#else
    const int gridColumns = 500;
    const int gridRows = 300;
#endif
    const int gridTriangles = 2 * gridColumns * gridRows;

    // A grid over a gentle wave, with a normal and texture coordinates at
    // every vertex, all read at one index per corner: the shape of a large
    // level mesh, whose import is mostly the joining of corners into
    // vertices.
    bool WriteGrid(const std::string& path, int columns, int rows)
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr)
            return false;
        const long vertices = static_cast<long>(columns + 1) * (rows + 1);
        const long triangles = 2L * columns * rows;
        std::fprintf(file,
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                     "  <asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n"
                     "  <library_geometries><geometry id=\"grid\" name=\"Grid\"><mesh>\n");
        const auto height = [](double x, double z) { return 0.25 * std::sin(0.9 * x) * std::cos(0.7 * z); };
        const char* const names[3] = {"positions", "normals", "texcoords"};
        for (int source = 0; source < 3; ++source)
        {
            const int stride = source == 2 ? 2 : 3;
            std::fprintf(file, "<source id=\"grid-%s\"><float_array id=\"grid-%s-array\" count=\"%ld\">", names[source],
                         names[source], vertices * stride);
            for (int row = 0; row <= rows; ++row)
            {
                for (int column = 0; column <= columns; ++column)
                {
                    const double x = 0.1 * column, z = 0.1 * row;
                    if (source == 0)
                        std::fprintf(file, "%.6g %.6g %.6g ", x, height(x, z), z);
                    else if (source == 1)
                    {
                        const double dx = 0.225 * std::cos(0.9 * x) * std::cos(0.7 * z);
                        const double dz = -0.175 * std::sin(0.9 * x) * std::sin(0.7 * z);
                        const double length = std::sqrt(dx * dx + 1.0 + dz * dz);
                        std::fprintf(file, "%.6g %.6g %.6g ", -dx / length, 1.0 / length, -dz / length);
                    }
                    else
                        std::fprintf(file, "%.6g %.6g ", static_cast<double>(column) / columns,
                                     static_cast<double>(row) / rows);
                }
            }
            std::fprintf(file,
                         "</float_array>\n<technique_common><accessor source=\"#grid-%s-array\" count=\"%ld\" "
                         "stride=\"%d\">%s</accessor></technique_common></source>\n",
                         names[source], vertices, stride,
                         stride == 3 ? "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
                                       "<param name=\"Z\" type=\"float\"/>"
                                     : "<param name=\"S\" type=\"float\"/><param name=\"T\" type=\"float\"/>");
        }
        std::fprintf(file,
                     "<vertices id=\"grid-vertices\"><input semantic=\"POSITION\" source=\"#grid-positions\"/>"
                     "</vertices>\n<triangles count=\"%ld\">"
                     "<input semantic=\"VERTEX\" source=\"#grid-vertices\" offset=\"0\"/>"
                     "<input semantic=\"NORMAL\" source=\"#grid-normals\" offset=\"0\"/>"
                     "<input semantic=\"TEXCOORD\" source=\"#grid-texcoords\" offset=\"0\" set=\"0\"/><p>",
                     triangles);
        for (int row = 0; row < rows; ++row)
        {
            for (int column = 0; column < columns; ++column)
            {
                const long corner = static_cast<long>(row) * (columns + 1) + column;
                const long next = corner + columns + 1;
                std::fprintf(file, "%ld %ld %ld %ld %ld %ld ", corner, next, corner + 1, corner + 1, next, next + 1);
            }
        }
        std::fprintf(file,
                     "</p></triangles>\n  </mesh></geometry></library_geometries>\n"
                     "  <library_visual_scenes><visual_scene id=\"Scene\" name=\"Scene\">"
                     "<node id=\"Grid\" name=\"Grid\" type=\"NODE\"><instance_geometry url=\"#grid\"/></node>"
                     "</visual_scene></library_visual_scenes>\n"
                     "  <scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n");
        const bool written = std::ferror(file) == 0;
        return std::fclose(file) == 0 && written;
    }

    // The grid's file, written at the first request in a new temporary
    // folder that goes with the process.
    class GridFile
    {
    public:
        GridFile()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "brax-model-import-XXXXXX").string();
            if (mkdtemp(&pattern[0]) == nullptr)
                return;
            this->folder = pattern;
            const std::string file = this->folder + "/grid.dae";
            if (WriteGrid(file, gridColumns, gridRows))
                this->path = file;
        }

        ~GridFile()
        {
            std::error_code ignored;
            if (!this->folder.empty())
                std::filesystem::remove_all(this->folder, ignored);
        }

        std::string folder;
        std::string path; // empty when the file could not be written
    };

    const std::string& GridPath()
    {
        static GridFile grid;
        return grid.path;
    }

    // A file of the benchmarks: a game model, known by its path under the
    // data folder, or the grid.
    struct ModelFile
    {
        std::string label;
        bool grid;

        std::string Path() const { return this->grid ? GridPath() : std::string(BRAX_DATA_DIR) + "/" + this->label; }
    };

    std::vector<ModelFile> GameModels()
    {
        std::vector<ModelFile> models;
        for (const char* folder : {"engine/models", "models"})
        {
            std::error_code error;
            const std::string path = std::string(BRAX_DATA_DIR) + "/" + folder;
            for (const auto& entry : std::filesystem::directory_iterator(path, error))
            {
                if (entry.path().extension() == ".dae")
                    models.push_back({std::string(folder) + "/" + entry.path().filename().string(), false});
            }
        }
        std::sort(models.begin(), models.end(),
                  [](const ModelFile& a, const ModelFile& b) { return a.label < b.label; });
        return models;
    }

    // Skinned meshes' arrays of deleted models wait one pass before they go.
    void CollectVertexArrays()
    {
        GarbageCollector::CollectVertexArrays();
        GarbageCollector::CollectVertexArrays();
    }

    // Empties the library's cache as Shutdown does, but leaves the helper running.
    void ForgetDefinitions()
    {
        for (uint32_t index = 0; index < ModelLibrary::definitions.count; ++index)
            delete ModelLibrary::definitions.buffer[index]->value;
        ModelLibrary::definitions.Clear(true);
    }

    bool HavePath(benchmark::State& state, const std::string& path)
    {
        if (!path.empty())
            return true;
        state.SkipWithError("The grid's file could not be written.");
        return false;
    }

    void LoadInProcess(benchmark::State& state, const ModelFile& file)
    {
        const std::string path = file.Path();
        if (!HavePath(state, path))
            return;
        for (auto _ : state)
        {
            const InProcessModel imported = ImportInProcess(path.c_str());
            state.PauseTiming();
            delete imported.model;
            delete imported.definition;
            CollectVertexArrays();
            state.ResumeTiming();
            if (imported.model == nullptr)
            {
                state.SkipWithError(imported.error.c_str());
                break;
            }
        }
    }

    void LoadThroughKeptHelper(benchmark::State& state, const ModelFile& file)
    {
        const std::string path = file.Path();
        if (!HavePath(state, path))
            return;
        // The helper is started by a first load, untimed.
        delete ModelLibrary::LoadFromFile(path.c_str());
        ForgetDefinitions();
        CollectVertexArrays();
        for (auto _ : state)
        {
            Model* model = ModelLibrary::LoadFromFile(path.c_str());
            state.PauseTiming();
            delete model;
            ForgetDefinitions();
            CollectVertexArrays();
            state.ResumeTiming();
            if (model == nullptr)
            {
                state.SkipWithError("ModelLibrary::LoadFromFile() failed: see the log.");
                break;
            }
        }
    }

    void LoadThroughFreshHelper(benchmark::State& state, const ModelFile& file)
    {
        const std::string path = file.Path();
        if (!HavePath(state, path))
            return;
        ModelLibrary::Shutdown();
        for (auto _ : state)
        {
            Model* model = ModelLibrary::LoadFromFile(path.c_str());
            state.PauseTiming();
            delete model;
            ModelLibrary::Shutdown();
            CollectVertexArrays();
            state.ResumeTiming();
            if (model == nullptr)
            {
                state.SkipWithError("ModelLibrary::LoadFromFile() failed: see the log.");
                break;
            }
        }
    }

    // The scene as the helper's worker makes it, imported once for the part
    // that starts from it.
    struct ImportedScene
    {
        explicit ImportedScene(const std::string& path)
        {
            this->scene = ModelImportSettings::ReadFile(this->importer, path);
        }

        Assimp::Importer importer;
        const aiScene* scene;
    };

    void PartImporter(benchmark::State& state, const ModelFile& file)
    {
        const std::string path = file.Path();
        if (!HavePath(state, path))
            return;
        for (auto _ : state)
        {
            Assimp::Importer importer;
            if (ModelImportSettings::ReadFile(importer, path) == nullptr)
            {
                state.SkipWithError(importer.GetErrorString());
                break;
            }
        }
    }

    // The helper's whole part: the fork, the worker's import and writing, and
    // the relay of its result into the engine, bounded as the library bounds it.
    void PartHelperRoundTrip(benchmark::State& state, const ModelFile& file)
    {
        const std::string path = file.Path();
        if (!HavePath(state, path))
            return;
        std::error_code error;
        const std::uint64_t fileSize = std::filesystem::file_size(path, error);
        ImportHelper::Request request;
        request.path = std::filesystem::absolute(path).string();
        request.processorMicroseconds = ImportBounds::ProcessorMicroseconds(fileSize);
        request.memoryBytes = ImportBounds::MemoryBytes(fileSize);
        request.wallClockMilliseconds = ImportBounds::WallClockMilliseconds(fileSize);
        request.largestResult = request.memoryBytes;
        std::size_t size = 0;
        // The helper is started untimed.
        ImportHelper::Run(request);
        for (auto _ : state)
        {
            const ImportHelper::Result result = ImportHelper::Run(request);
            if (result.outcome != ImportHelper::Outcome::Ended || !WIFEXITED(result.waitStatus) ||
                WEXITSTATUS(result.waitStatus) != 0)
            {
                state.SkipWithError("The helper's worker did not end well.");
                break;
            }
            size = result.output.size();
        }
        state.counters["result_MB"] = static_cast<double>(size) / 1e6;
    }

    void PartDefinitionAndModel(benchmark::State& state, const ModelFile& file)
    {
        const std::string path = file.Path();
        if (!HavePath(state, path))
            return;
        ImportedScene imported(path);
        if (imported.scene == nullptr)
        {
            state.SkipWithError(imported.importer.GetErrorString());
            return;
        }
        for (auto _ : state)
        {
            ModelDefinition* definition = DefinitionBuilder::CreateDefinition(imported.scene);
            Model* model = definition != nullptr ? ModelLibrary::CreateModel(definition) : nullptr;
            state.PauseTiming();
            delete model;
            delete definition;
            CollectVertexArrays();
            state.ResumeTiming();
            if (model == nullptr)
            {
                state.SkipWithError("No definition could be made of the scene.");
                break;
            }
        }
    }

    struct FreshLoad
    {
        bool ok = false;
        double loadSeconds = 0;
        double processSeconds = 0;
    };

    // One run of the fresh-process program: its figure, read from its
    // standard output, and its life from spawn to reaping.
    FreshLoad RunFreshProcess(const char* mode, const std::string& path)
    {
        FreshLoad load;
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0)
            return load;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const char* program = BRAX_FRESH_IMPORT_PROGRAM;
        char* arguments[] = {const_cast<char*>(program), const_cast<char*>(mode), const_cast<char*>(path.c_str()),
                             nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t process = -1;
        const int error = posix_spawn(&process, program, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        std::string text;
        if (error == 0)
        {
            char buffer[64];
            ssize_t count;
            while ((count = read(output[0], buffer, sizeof(buffer))) != 0)
            {
                if (count > 0)
                    text.append(buffer, static_cast<std::size_t>(count));
                else if (errno != EINTR)
                    break;
            }
        }
        close(output[0]);
        int status = 0;
        if (error != 0 || waitpid(process, &status, 0) != process)
            return load;
        const auto end = std::chrono::steady_clock::now();
        load.processSeconds = std::chrono::duration<double>(end - start).count();
        char* textEnd = nullptr;
        const long long microseconds = std::strtoll(text.c_str(), &textEnd, 10);
        load.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && textEnd != text.c_str();
        load.loadSeconds = static_cast<double>(microseconds) / 1e6;
        return load;
    }

    void LoadInFreshProcess(benchmark::State& state, const ModelFile& file, const char* mode)
    {
        const std::string path = file.Path();
        if (!HavePath(state, path))
            return;
        double processSeconds = 0;
        for (auto _ : state)
        {
            const FreshLoad load = RunFreshProcess(mode, path);
            if (!load.ok)
            {
                state.SkipWithError("The fresh process did not load the file.");
                break;
            }
            state.SetIterationTime(load.loadSeconds);
            processSeconds += load.processSeconds;
        }
        state.counters["process_ms"] =
            benchmark::Counter(processSeconds * 1e3, benchmark::Counter::kAvgIterations);
    }

    benchmark::internal::Benchmark* Median(benchmark::internal::Benchmark* benchmark)
    {
        return benchmark->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    }

    // Most of a load through the helper spends other processes' time: the
    // iterations are counted by the wall clock, not by this process's
    // processor time, which would ask for hundreds of loads.
    benchmark::internal::Benchmark* MedianOfWallClock(benchmark::internal::Benchmark* benchmark)
    {
        return Median(benchmark)->UseRealTime();
    }

    using Load = void (*)(benchmark::State&, const ModelFile&);

    void Register(const std::string& name, Load load, const ModelFile& file)
    {
        MedianOfWallClock(benchmark::RegisterBenchmark(name.c_str(), load, file));
    }

    void RegisterLoads(const ModelFile& file)
    {
        const std::string name = "ModelLoad/" + file.label;
        Register(name + "/in_process", LoadInProcess, file);
        Register(name + "/child_kept_helper", LoadThroughKeptHelper, file);
        Register(name + "/child_fresh_helper", LoadThroughFreshHelper, file);
    }

    void RegisterParts(const ModelFile& file)
    {
        const std::string name = "ModelLoadPart/" + file.label;
        Register(name + "/importer", PartImporter, file);
        Register(name + "/helper_round_trip", PartHelperRoundTrip, file);
        Register(name + "/definition_and_model", PartDefinitionAndModel, file);
    }

    [[maybe_unused]] const bool registered = [] {
        const std::vector<ModelFile> models = GameModels();
        if (models.empty())
        {
            benchmark::RegisterBenchmark("ModelLoad/game_models", [](benchmark::State& state) {
                state.SkipWithError("No game model in the data folder " BRAX_DATA_DIR ".");
            });
        }
        for (const ModelFile& model : models)
            RegisterLoads(model);
        const ModelFile grid = {"grid_" + std::to_string(gridTriangles) + "_triangles", true};
        RegisterLoads(grid);

        if (!models.empty())
        {
            std::error_code error;
            const auto size = [&](const ModelFile& model) { return std::filesystem::file_size(model.Path(), error); };
            const auto smaller = [&](const ModelFile& a, const ModelFile& b) { return size(a) < size(b); };
            RegisterParts(*std::max_element(models.begin(), models.end(), smaller));
        }
        RegisterParts(grid);

        const std::string fresh = "ModelLoadFreshProcess/" + grid.label;
        Median(benchmark::RegisterBenchmark((fresh + "/in_process").c_str(), LoadInFreshProcess, grid, "in-process"))
            ->UseManualTime();
        Median(benchmark::RegisterBenchmark((fresh + "/child").c_str(), LoadInFreshProcess, grid, "child"))
            ->UseManualTime();
        return true;
    }();
}
