#include "ColladaTestEdits.h"
#include "ImportReasons.h"
#include "ModelTestSupport.h"
#include "TestPNG.h"

#include "TestZip.h"

#include "models/import/ChildImport.h"
#include "models/import/ImportHelper.h"
#include "models/import/ImportProtocol.h"
#include "models/format/DefinitionFormat.h"

#include <BraxEngine/AnimationKey.h>
#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/Bone.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/VertexArray.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace BraxEngine;

// What the engine makes of an import helper that fails it: one that cannot be
// started, one whose worker ends badly, one that never answers. The stand-ins
// are shell scripts that speak the helper's side of the socket.

namespace
{
    class ImportHelperTest : public ModelLibraryTest
    {
    protected:
        void TearDown() override
        {
            ImportHelper::SetProgram("");
            ChildImport::SetPhysicalMemory(0);
            ImportHelper::SetWallClock(0);
            ModelLibraryTest::TearDown();
        }
    };

    // A frame of the helper's, in the machine's byte order as the helper
    // writes it, followed by its data.
    std::string Frame(ImportProtocol::FrameKind kind, uint32_t value, const std::string& data = "")
    {
        const ImportProtocol::FrameHeader header = {kind, value};
        return std::string(reinterpret_cast<const char*>(&header), sizeof(header)) + data;
    }

    std::string Executable(const std::string& name, const std::string& script)
    {
        const std::string path = TestFilePath(name.c_str());
        std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << script;
        EXPECT_EQ(0, chmod(path.c_str(), 0700));
        return path;
    }

    // An executable stand-in for the helper: answers are the bytes it writes
    // to the engine at once; then it reads whatever comes and never answers
    // again.
    std::string WriteStandIn(const char* name, const std::string& answers)
    {
        const std::string answersPath = TestFilePath((std::string(name) + ".answers").c_str());
        std::ofstream(answersPath, std::ios::binary) << answers;
        return Executable(name, "cat '" + answersPath + "' >&3\nexec cat <&3 >/dev/null\n");
    }

    // A stand-in that answers every request alike and counts them in a
    // file, one line each. It reads each request whole, which for these
    // tests' paths is a fixed number of bytes.
    std::string WriteCountingStandIn(const char* name, const std::string& modelPath, const std::string& answer,
                                     const std::string& countPath)
    {
        const std::string answerPath = TestFilePath((std::string(name) + ".answer").c_str());
        std::ofstream(answerPath, std::ios::binary) << answer;
        const std::string requestSize = std::to_string(sizeof(ImportProtocol::Request) + modelPath.size());
        return Executable(name, "while [ \"$(head -c " + requestSize + " <&3 | wc -c)\" -eq " + requestSize +
                                    " ]; do echo >> '" + countPath + "'; cat '" + answerPath + "' >&3; done\n");
    }

    int LinesOf(const std::string& path)
    {
        const std::string text = ReadTestFile(path);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    // What a worker that built a definition sends, then its end: the
    // answer's bytes, cut to `size` when given.
    std::string DefinitionAnswer(const ModelDefinition* definition, const std::vector<std::string>& messages,
                                 std::size_t size = std::string::npos)
    {
        std::vector<char> bytes(1, static_cast<char>(ImportProtocol::Definition));
        DefinitionFormat::Write(definition, messages, bytes);
        std::string result(bytes.begin(), bytes.end());
        result = result.substr(0, size);
        return Frame(ImportProtocol::Data, static_cast<uint32_t>(result.size()), result) + Frame(ImportProtocol::End, 0);
    }

    // A definition of one triangle.
    std::unique_ptr<ModelDefinition> OneTriangle()
    {
        std::unique_ptr<ModelDefinition> definition(new ModelDefinition());
        VertexArray* geometry = new VertexArray(0, VertexFormat::P3T2N3T3B3);
        std::vector<float> vertices(3 * 14, 0.0f);
        vertices[14] = 1.0f;
        vertices[28 + 1] = 1.0f;
        const uint32_t indices[] = {0, 1, 2};
        EXPECT_TRUE(geometry->SetVertexData(3, vertices.data()));
        EXPECT_TRUE(geometry->SetIndexData(3, indices));
        definition->vertexArrays.PushBack(geometry);
        definition->materials.PushBack(nullptr);
        definition->meshBoneWeights.PushBack(nullptr);
        return definition;
    }

    // The triangle with a chain of `length` bones, each the child of the one before.
    std::unique_ptr<ModelDefinition> TriangleWithChain(unsigned int length)
    {
        std::unique_ptr<ModelDefinition> definition = OneTriangle();
        Bone* parent = nullptr;
        for (unsigned int index = 0; index < length; ++index)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "B%05u", index);
            Bone* bone = new Bone();
            bone->name.Assign(name, static_cast<int32_t>(std::strlen(name)));
            definition->bones.Add(name, bone);
            if (parent != nullptr)
                parent->AttachChild(bone);
            parent = bone;
        }
        return definition;
    }

    // The real helper, back in place, imports the file again.
    void ExpectTheBuiltHelperLoads(const std::string& path)
    {
        ImportHelper::SetProgram("");
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        EXPECT_NE(nullptr, model) << printed;
        EXPECT_EQ(1u, ModelLibrary::definitions.count);
    }
}

// The message names the path tried, once: the game asks for hundreds of
// models, and each would fail alike.
TEST_F(ImportHelperTest, AHelperThatCannotBeStartedFailsEveryImportAndIsReportedOnce)
{
    const std::string path = TestModelPath("static-two-meshes.dae");
    const std::string missing = "/nonexistent/BraxModelImport";
    ImportHelper::SetProgram(missing);
    // A helper that failed to start is tried again on the next import.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        SCOPED_TRACE(attempt);
        std::string printed;
        testing::internal::CaptureStderr();
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        const std::string toldOnStandardError = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, model);
        if (attempt == 0)
        {
            const std::string reason = "The import helper " + missing +
                                       " could not be started: No such file or directory. No model can be loaded.";
            EXPECT_EQ(reason, ImportErrorReason(printed, path));
            // Said where a game started from a terminal or a script shows it, too.
            EXPECT_EQ("Error importing " + path + ": " + reason + "\n", toldOnStandardError);
        }
        else
        {
            EXPECT_EQ("", printed);
            EXPECT_EQ("", toldOnStandardError);
        }
        EXPECT_EQ(0u, ModelLibrary::definitions.count);
    }
    ExpectTheBuiltHelperLoads(path);
}

// The helper is the one beside the running executable, as the system names
// it, whatever the working folder or the first argument.
TEST_F(ImportHelperTest, TheHelperIsTheOneBesideTheRunningExecutable)
{
    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    ASSERT_GT(length, 0);
    const std::string path(executable, static_cast<std::size_t>(length));
    EXPECT_EQ(path.substr(0, path.rfind('/') + 1) + "BraxModelImport", ImportHelper::Program());
}

// The worker's wait status, as the helper relays it, names why it ended; a
// worker that ended well but wrote no sensible result is no better.
TEST_F(ImportHelperTest, AWorkerThatEndedBadlyIsReportedByHowItEnded)
{
    const std::string path = TestModelPath("static-two-meshes.dae");
    struct stat status;
    ASSERT_EQ(0, stat(path.c_str(), &status));
    const uint64_t size = static_cast<uint64_t>(status.st_size);

    const auto ended = [](uint32_t waitStatus) { return Frame(ImportProtocol::End, waitStatus); };
    struct Case
    {
        const char* name;
        std::string answers;
        std::string reason;
    };
    const Case cases[] = {
        {"killed by SIGSEGV", ended(SIGSEGV), "The import process was ended by signal 11 (SIGSEGV)."},
        {"killed by SIGABRT, dumping core", ended(0x80 | SIGABRT), "The import process was ended by signal 6 (SIGABRT)."},
        {"out of processor time", ended(SIGPROF), TimeBoundReason(size, size)},
        {"out of memory", ended(ImportProtocol::OutOfMemory << 8), MemoryBoundReason(size, size)},
        {"unable to set its bounds", ended(ImportProtocol::LimitsNotSet << 8), "The import process could not set its bounds."},
        {"exited with a code of its own", ended(42 << 8), "The import process ended with code 42."},
        {"exited well with a result of an unknown kind", Frame(ImportProtocol::Data, 1, "X") + ended(0),
         "The import process sent a malformed result: it is of no kind the engine knows."},
        {"exited well without a result", ended(0), "The import process sent a malformed result: it is empty."},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "helper" + std::to_string(index++);
        ImportHelper::SetProgram(WriteStandIn(name.c_str(), c.answers));
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        EXPECT_EQ(nullptr, model);
        EXPECT_EQ(c.reason, ImportErrorReason(printed, path));
        EXPECT_EQ(0u, ModelLibrary::definitions.count);
        // Forgets what the stand-in refused.
        ModelLibrary::Shutdown();
    }
    ExpectTheBuiltHelperLoads(path);
}

// A helper that neither answers nor ends is stopped by the engine's
// wall-clock backstop, here a short one of the test's own.
TEST_F(ImportHelperTest, AHelperThatNeverAnswersIsStoppedByTheWallClock)
{
    const std::string path = TestFilePath("empty.dae");
    std::ofstream(path, std::ios::binary).close();
    ImportHelper::SetProgram(WriteStandIn("silent-helper", ""));
    ImportHelper::SetWallClock(1000);
    std::string printed;
    std::unique_ptr<Model> model = LoadPrinting(path, printed);
    EXPECT_EQ(nullptr, model);
    EXPECT_EQ("The import took more than 1 s of wall-clock time for a file of 0 bytes and was stopped.",
              ImportErrorReason(printed, path));
    EXPECT_EQ(0u, ModelLibrary::definitions.count);
    ExpectTheBuiltHelperLoads(TestModelPath("static-two-meshes.dae"));
}

// The helper's answer is the definition, read by the engine's own reader,
// and the messages of its build, which the engine posts in order as if the
// build had run in its process. An answer the reader refuses is no model.
TEST_F(ImportHelperTest, AHelpersAnswerIsTheDefinitionWithItsMessages)
{
    const std::string path = TestModelPath("static-two-meshes.dae");
    const std::unique_ptr<ModelDefinition> triangle = OneTriangle();
    const std::unique_ptr<ModelDefinition> deepest = TriangleWithChain(1000);
    const std::unique_ptr<ModelDefinition> tooDeep = TriangleWithChain(1001);
    std::vector<char> whole;
    DefinitionFormat::Write(triangle.get(), {"first", "second"}, whole);
    const std::string malformed = "The import process sent a malformed result: ";
    struct Case
    {
        const char* name;
        std::string answer;
        uint32_t meshes;       // loaded with as many meshes
        std::string printed;   // loaded: the lines printed; refused: the start of the reason
    };
    const Case cases[] = {
        {"a triangle", DefinitionAnswer(triangle.get(), {"first", "second"}), 1, "first\nsecond\n"},
        {"a scene without a root node", DefinitionAnswer(nullptr, {"said"}), 0,
         "said\nError creating model info for " + path + ": \n"},
        {"a triangle cut short", DefinitionAnswer(triangle.get(), {"first", "second"}, whole.size() - 1), 0,
         malformed + "it ends within "},
        {"only the kind", DefinitionAnswer(triangle.get(), {}, 1), 0, malformed},
        // The engine poses bones by recursion: the worker never nests them deeper.
        {"a chain of 1,000 bones", DefinitionAnswer(deepest.get(), {}), 1, ""},
        {"a chain of 1,001 bones", DefinitionAnswer(tooDeep.get(), {}), 0,
         malformed + "a chain of bones is deeper than the engine follows."},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportHelper::SetProgram(WriteStandIn(("answer-helper" + std::to_string(index++)).c_str(), c.answer));
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        if (c.meshes > 0)
        {
            ASSERT_NE(nullptr, model) << printed;
            EXPECT_EQ(c.meshes, model->meshes.count);
            EXPECT_EQ(c.printed, printed);
        }
        else if (c.printed.rfind(malformed, 0) == 0)
        {
            EXPECT_EQ(nullptr, model);
            EXPECT_EQ(0u, ImportErrorReason(printed, path).rfind(c.printed, 0)) << printed;
            EXPECT_GT(ImportErrorReason(printed, path).size(), malformed.size()) << printed;
        }
        else
        {
            EXPECT_EQ(nullptr, model);
            EXPECT_EQ(c.printed, printed);
        }
        model.reset();
        ModelLibrary::Shutdown();
    }
}

// A file is refused again at once, with the same reason, while it stays as
// it was, when the reason lies in the file: the stand-in counts the imports
// asked of it. A refusal that came of the machine or the helper is not
// remembered, and a file that changed is imported again.
TEST_F(ImportHelperTest, ARefusalOfTheFileIsRememberedWhileTheFileIsUnchanged)
{
    const std::string path = TestFilePath("refused.dae");
    const std::string model = ReadTestFile(TestModelPath("static-two-meshes.dae"));
    const std::string ended = Frame(ImportProtocol::End, SIGSEGV);
    const std::string importerError = std::string(1, static_cast<char>(ImportProtocol::Failure)) +
                                      std::string("\x0f\0\0\0\0\0\0\0", 8) + "Not a COLLADA.!";
    const std::unique_ptr<ModelDefinition> triangle = OneTriangle();
    struct Case
    {
        const char* name;
        std::string answer;
        bool remembered;
    };
    const Case cases[] = {
        {"a worker that faulted", ended, true},
        {"the importer's own error", Frame(ImportProtocol::Data, 24, importerError) + Frame(ImportProtocol::End, 0), true},
        {"a memory bound passed", Frame(ImportProtocol::End, ImportProtocol::OutOfMemory << 8), true},
        {"a processor bound passed", Frame(ImportProtocol::End, SIGPROF), true},
        {"a worker killed from outside", Frame(ImportProtocol::End, SIGKILL), false},
        {"a worker that could not set its bounds", Frame(ImportProtocol::End, ImportProtocol::LimitsNotSet << 8), false},
        {"no worker", Frame(ImportProtocol::NoWorker, EAGAIN), false},
        {"a malformed result", Frame(ImportProtocol::End, 0), false},
        {"a definition cut short", DefinitionAnswer(triangle.get(), {}, 20), false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << model;
        const std::string count = TestFilePath(("requests" + std::to_string(index)).c_str());
        std::remove(count.c_str());
        ImportHelper::SetProgram(
            WriteCountingStandIn(("counting-helper" + std::to_string(index++)).c_str(), path, c.answer, count));
        std::string first, second, printed;
        EXPECT_EQ(nullptr, LoadPrinting(path, first));
        EXPECT_EQ(nullptr, LoadPrinting(path, second));
        EXPECT_NE("", ImportErrorReason(first, path));
        EXPECT_EQ(ImportErrorReason(first, path), ImportErrorReason(second, path));
        EXPECT_EQ(c.remembered ? 1 : 2, LinesOf(count));

        // A new modification time makes it another file.
        const timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
        EXPECT_EQ(nullptr, LoadPrinting(path, printed));
        EXPECT_EQ(c.remembered ? 2 : 3, LinesOf(count));
        EXPECT_EQ(0u, ModelLibrary::definitions.count);
        ModelLibrary::Shutdown();
    }
    // A missing file is never remembered.
    std::remove(path.c_str());
    const std::string count = TestFilePath("requests-missing");
    std::remove(count.c_str());
    ImportHelper::SetProgram(WriteCountingStandIn("counting-helper-missing", path, ended, count));
    std::string printed;
    EXPECT_EQ(nullptr, LoadPrinting(path, printed));
    EXPECT_EQ(nullptr, LoadPrinting(path, printed));
    EXPECT_EQ(2, LinesOf(count));
}

// The engine holds any helper's answer to what one load may log: the
// importer's error and each message one line of well-formed UTF-8, cut to
// 1 KB with a mark, the same when the refusal is remembered.
TEST_F(ImportHelperTest, WhatAnAnswerSaysIsLoggedCutWhateverItsLength)
{
    const std::string path = TestModelPath("static-two-meshes.dae");
    const std::string huge(3000000, 'q');
    const auto importerError = [](const std::string& reason) {
        const uint64_t size = reason.size();
        const std::string data = std::string(1, static_cast<char>(ImportProtocol::Failure)) +
                                 std::string(reinterpret_cast<const char*>(&size), sizeof(size)) + reason;
        return Frame(ImportProtocol::Data, static_cast<uint32_t>(data.size()), data) + Frame(ImportProtocol::End, 0);
    };
    const std::unique_ptr<ModelDefinition> triangle = OneTriangle();
    const std::string cut = huge.substr(0, 1000) + "... [2999000 more bytes]";
    const std::string broken = "x\nError importing y: z\r\xF8\x1B[0m";
    const std::string brokenLine = "x\\nError importing y: z\\r\\xF8\\x1B[0m";
    struct Case
    {
        const char* name;
        std::string answer;
        std::string printed;
        bool refused;  // and told again at the next request; a definition is kept, and tells nothing more
    };
    const Case cases[] = {
        {"the importer's error of three million bytes", importerError(huge),
         "Error importing " + path + ": " + cut + "\n", true},
        {"a message of three million bytes", DefinitionAnswer(triangle.get(), {"first", huge}), "first\n" + cut + "\n",
         false},
        {"the importer's error with line breaks and bad bytes", importerError(broken),
         "Error importing " + path + ": " + brokenLine + "\n", true},
        {"a message with line breaks and bad bytes", DefinitionAnswer(triangle.get(), {broken}), brokenLine + "\n",
         false},
        {"1,001 messages of 2,141 bytes",
         DefinitionAnswer(triangle.get(), std::vector<std::string>(1001, std::string(2141, 'm'))),
         [] {
             std::string lines;
             for (int line = 0; line < 1001; ++line)
                 lines += std::string(1003, 'm') + "... [1138 more bytes]\n";
             return lines;
         }(),
         false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportHelper::SetProgram(WriteStandIn(("long-answer-helper" + std::to_string(index++)).c_str(), c.answer));
        for (int request = 0; request < 2; ++request)
        {
            SCOPED_TRACE(request);
            std::string printed;
            std::unique_ptr<Model> model = LoadPrinting(path, printed);
            EXPECT_EQ(c.refused, model == nullptr);
            EXPECT_TRUE((request == 0 || c.refused ? c.printed : "") == printed) << printed.substr(0, 2000);
            ExpectBoundedLog(printed, path);
        }
        ModelLibrary::Shutdown();
    }
}

// A bone's name is the file's, of any length and with whatever a name may
// hold: the engine's own message about a bone posed past what a float holds
// quotes it on one line cut to 1 KB, once for each model.
TEST_F(ImportHelperTest, ABoneOfAMegabyteNamePosedPastFloatsIsLoggedOnOneCutLine)
{
    std::string name;
    while (name.size() < (1u << 20))
        name += "Tail\t\n\r ";
    std::unique_ptr<ModelDefinition> definition = OneTriangle();
    Bone* bone = new Bone();
    bone->name.Assign(name.data(), static_cast<int32_t>(name.size()));
    bone->offsetMatrix = glm::mat4(1e30f);
    definition->bones.Add(name.data(), static_cast<int32_t>(name.size()), bone);
    const double times[] = {0.0, 1.0};
    definition->animation.AddKeyFrames(times, 2);
    ChannelKeyMap* keys = new ChannelKeyMap();
    definition->animation.channelKeyMaps.PushBack(keys);
    definition->channels.Add(keys, bone);
    for (int frame = 0; frame < 2; ++frame)
    {
        TransformAnimationKey* key = new TransformAnimationKey();
        key->scale = glm::vec3(1e30f);
        definition->keys.PushBack(key);
        keys->Add(frame, key);
    }
    ImportHelper::SetProgram(WriteStandIn("long-bone-helper", DefinitionAnswer(definition.get(), {})));
    const std::string path = TestModelPath("static-two-meshes.dae");
    for (int made = 0; made < 2; ++made)
    {
        SCOPED_TRACE(made);
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        ASSERT_NE(nullptr, model) << printed.substr(0, 2000);
        EXPECT_EQ("", printed);
        printed = PrintedPlayingFirstInterval(*model);
        EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\n')) << printed.substr(0, 2000);
        EXPECT_LE(printed.size(), 1025u);
        EXPECT_EQ(0u, printed.rfind("Model::Update() - Bone Tail\t\\n\\r Tail\t\\n\\r ", 0)) << printed.substr(0, 200);
        EXPECT_NE(std::string::npos, printed.find(" more bytes]\n")) << printed.substr(0, 2000);
    }
}

// The size from which a file's bounds follow: its own, or for a model
// archive alone what its entries hold unpacked, and never more than the
// machine's memory allows. The stand-ins tell the bound the import passed.
TEST_F(ImportHelperTest, AFilesBoundsFollowFromTheSizeItCountsFor)
{
    const std::string document = ReadTestFile(TestModelPath("static-two-meshes.dae"));
    const std::string zipPath = TestFilePath("archive-part.zip");
    TestZipEntry zeros{"zeros.png", ""};
    zeros.zeros = 64u << 20;
    ASSERT_TRUE(WriteTestZip(zipPath, {{"model.dae", document}, zeros}));
    const std::string withArchive = document + ReadTestFile(zipPath);
    const uint64_t size = withArchive.size();
    const uint64_t unpacked = std::min<uint64_t>(document.size() + (64u << 20), 32 * size);
    // Half the memory then leaves the fixed bound and 100 bytes' worth.
    const uint64_t smallMachine = 2 * (ImportBounds::fixedBytes + ImportBounds::bytesPerByte * 100);
    const std::string capped = " (counted as 100, the most for this machine's memory)";

    struct Case
    {
        const char* name;
        uint64_t physicalMemory;   // 0: the machine's own
        uint64_t counted;
        std::string file;
    };
    const Case cases[] = {
        {"appended.dae", 0, size, FileOfSize(size, size)},
        {"appended.zip", 0, size, FileOfSize(size, size)},
        {"appended.zae", 0, unpacked, FileOfSize(size, unpacked)},
        {"APPENDED.ZAE", 0, unpacked, FileOfSize(size, unpacked)},
        {"capped.dae", smallMachine, 100, FileOfSize(size, size) + capped},
        {"capped.zae", smallMachine, 100, FileOfSize(size, unpacked) + capped},
    };
    const std::string timeHelper = WriteStandIn("time-helper", Frame(ImportProtocol::End, SIGPROF));
    const std::string memoryHelper = WriteStandIn("memory-helper", Frame(ImportProtocol::End, ImportProtocol::OutOfMemory << 8));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = TestFilePath(c.name);
        std::ofstream(path, std::ios::binary) << withArchive;
        ChildImport::SetPhysicalMemory(c.physicalMemory);
        char time[64];
        std::snprintf(time, sizeof(time), "%.2f", static_cast<double>(ImportBounds::ProcessorMicroseconds(c.counted)) / 1e6);
        const std::string memory = std::to_string(ImportBounds::MemoryBytes(c.counted) >> 20);
        const std::pair<std::string, std::string> helpers[] = {
            {timeHelper, "The import passed its bound of " + std::string(time) + " s of processor time for " + c.file + "."},
            {memoryHelper, "The import passed its bound of " + memory + " MB of memory for " + c.file + "."},
        };
        for (const auto& [helper, reason] : helpers)
        {
            ImportHelper::SetProgram(helper);
            std::string printed;
            EXPECT_EQ(nullptr, LoadPrinting(path, printed));
            EXPECT_EQ(reason, ImportErrorReason(printed, path));
            ModelLibrary::Shutdown();
        }
        std::remove(path.c_str());
    }
}
