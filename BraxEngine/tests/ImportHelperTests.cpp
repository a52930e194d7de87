#include "ColladaTestEdits.h"
#include "ImportReasons.h"
#include "TestPNG.h"

#include "models/import/ImportHelper.h"
#include "models/import/ImportProtocol.h"

#include <BraxEngine/Model.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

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

    // The bytes as octal escapes, for printf.
    std::string Escaped(const std::string& bytes)
    {
        std::string escapes;
        for (unsigned char byte : bytes)
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\%03o", byte);
            escapes += escape;
        }
        return escapes;
    }

    // An executable stand-in for the helper: answers are the bytes it writes
    // to the engine at once; then it reads whatever comes and never answers
    // again.
    std::string WriteStandIn(const char* name, const std::string& answers)
    {
        const std::string path = TestFilePath(name);
        std::ofstream(path, std::ios::binary) << "#!/bin/sh\n"
                                              << (answers.empty() ? "" : "printf '" + Escaped(answers) + "' >&3\n")
                                              << "exec cat <&3 >/dev/null\n";
        EXPECT_EQ(0, chmod(path.c_str(), 0700));
        return path;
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
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        EXPECT_EQ(nullptr, model);
        if (attempt == 0)
            EXPECT_EQ("The import helper " + missing + " could not be started: No such file or directory. "
                      "No model can be loaded.",
                      ImportErrorReason(printed, path));
        else
            EXPECT_EQ("", printed);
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
         "The import process sent a malformed result."},
        {"exited well without a result", ended(0), "The import process sent a malformed result."},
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
