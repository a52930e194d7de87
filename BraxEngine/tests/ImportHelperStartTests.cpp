#include "ChildProcess.h"
#include "ColladaTestEdits.h"
#include "ImportReasons.h"

#include "configuration/StandardStreams.h"
#include "models/import/ImportHelper.h"

#include <BraxEngine/Model.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BraxEngine;

// The import helper's start in the conditions a program built on the engine
// may be started in: standard streams closed, few descriptors left, as a PID
// namespace's first process, in a process group that gets the terminal's stop.

namespace
{
    const char childCaseVariable[] = "BRAX_HELPER_START_CASE";

    std::unique_ptr<Model> Load(const char* name)
    {
        return std::unique_ptr<Model>(ModelLibrary::LoadFromFile(TestModelPath(name).c_str()));
    }

    std::string Target(int descriptor)
    {
        char target[PATH_MAX] = {};
        const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), target, sizeof(target) - 1);
        return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
    }

    // With the standard stream closed, the helper's start must leave its
    // number free: what the program prints (or reads) is not the helper's.
    void LoadWithClosed(int stream)
    {
        const int saved = dup(stream);
        ASSERT_GE(saved, 0);
        close(stream);
        ImportHelper::Stop();
        const bool loaded = Load("static-two-meshes.dae") != nullptr;
        const bool stillClosed = fcntl(stream, F_GETFD) < 0 && errno == EBADF;
        const std::string there = Target(stream);
        // More than a buffer's worth, as a program's output would be.
        const std::string printed(8192, 'x');
        const bool wrote = write(stream, printed.data(), printed.size()) > 0;
        const bool loadedAgain = Load("skinned-two-takes.dae") != nullptr;
        ImportHelper::Stop();
        dup2(saved, stream);
        close(saved);
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(stillClosed) << "the engine's " << there << " took descriptor " << stream;
        EXPECT_FALSE(wrote);
        EXPECT_TRUE(loadedAgain);
    }

    // The lowest descriptor number free now: a limit of it leaves no room.
    rlim_t LowestFreeDescriptor()
    {
        const int probe = dup(0);
        close(probe);
        return static_cast<rlim_t>(probe);
    }

    // Too few descriptors to start the helper: each load says why, and once
    // there are enough again the next load works.
    void LoadWithFewDescriptors()
    {
        ImportHelper::Stop();
        const std::string path = TestModelPath("static-two-meshes.dae");
        rlimit original;
        ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &original));
        testing::internal::CaptureStdout();
        rlimit lowered = original;
        lowered.rlim_cur = LowestFreeDescriptor();
        const bool set = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
        const bool first = ModelLibrary::LoadFromFile(path.c_str()) != nullptr;
        const bool second = ModelLibrary::LoadFromFile(path.c_str()) != nullptr;
        setrlimit(RLIMIT_NOFILE, &original);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(set);
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        const std::string reason = "The import helper " + ImportHelper::Program() +
                                   " could not be started: Too many open files. Models load again once the system allows it.";
        const std::string line = "Error importing " + path + ": " + reason + "\n";
        EXPECT_EQ(line + line, printed);
        std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path.c_str()));
        EXPECT_NE(nullptr, model);
    }

    std::string ThisProgram()
    {
        char path[PATH_MAX] = {};
        const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
    }

    // Runs the words and waits: the exit code, -1 when it did not exit.
    int RunProgram(std::vector<std::string> words, const std::vector<std::string>& environment)
    {
        std::vector<char*> argv = NullEndedList(words);
        std::vector<std::string> variables = EnvironmentWith(environment);
        std::vector<char*> envp = NullEndedList(variables);
        pid_t child = -1;
        if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // Runs a program as process 1 of a PID namespace of its own.
    const std::vector<std::string> newPIDNamespace = {"unshare", "--user", "--map-root-user", "--pid", "--fork"};

    // A program that ignores the terminal's stop, in a process group of its
    // own, gets the stop sent to its group between two loads.
    void LoadAfterAStopSentToTheGroup()
    {
        ChildProcess child;
        child.test = "ImportHelperStartTest.AsAProgramOfItsOwnLoadsTwoModels";
        child.set = {std::string(childCaseVariable) + "=stopped group"};
        EXPECT_EQ(0, child.Run());
    }

    // cp -p, rsync -t --inplace and tar -x rewrite a file in place and put
    // its modification time back; at the same size only the change time
    // tells the new content from the refused one.
    void LoadARefusedFileRewrittenInPlace()
    {
        const std::string path = TestFilePath("rewritten.dae");
        const std::string good = ReadTestFile(TestModelPath("static-two-meshes.dae"));
        // The same bytes but for the document's root, which no importer takes.
        std::string bad = good;
        const std::size_t root = bad.find("<COLLADA");
        ASSERT_NE(std::string::npos, root);
        bad.replace(root + 1, 7, "UNKNOWN");
        std::ofstream(path, std::ios::binary) << bad;
        struct stat before;
        ASSERT_EQ(0, stat(path.c_str(), &before));
        std::string printed;
        EXPECT_EQ(nullptr, LoadPrinting(path, printed));
        ASSERT_NE("", ImportErrorReason(printed, path));

        std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << good;
        const timespec times[2] = {before.st_atim, before.st_mtim};
        struct stat after;
        // A rewrite within the clock's last tick shows no new change time
        // yet: put the times back until it does.
        do
            ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
        while (stat(path.c_str(), &after) == 0 && after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
               after.st_ctim.tv_nsec == before.st_ctim.tv_nsec && usleep(1000) == 0);
        ASSERT_EQ(before.st_size, after.st_size);
        ASSERT_EQ(before.st_ino, after.st_ino);
        ASSERT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        EXPECT_NE(nullptr, model) << printed;
        model.reset();
        std::remove(path.c_str());
    }
}

class ImportHelperStartTest : public ModelLibraryTest
{
};

// What the cases below run as a program of their own.
TEST_F(ImportHelperStartTest, AsAProgramOfItsOwnLoadsTwoModels)
{
    const char* variable = std::getenv(childCaseVariable);
    if (variable == nullptr)
        GTEST_SKIP() << "run by the other ImportHelperStartTest tests";
    const std::string how = variable;
    if (how == "process 1")
    {
        ASSERT_EQ(1, getpid());
    }
    if (how == "stopped group")
    {
        ASSERT_EQ(0, setpgid(0, 0));
        signal(SIGTSTP, SIG_IGN);
    }
    EXPECT_NE(nullptr, Load("static-two-meshes.dae"));
    if (how == "stopped group")
    {
        ASSERT_EQ(0, kill(0, SIGTSTP));
    }
    EXPECT_NE(nullptr, Load("skinned-two-takes.dae"));
}

TEST_F(ImportHelperStartTest, TheHelperStartsWhereverTheProgramStarted)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"standard input closed", [] { LoadWithClosed(0); }},
        {"standard output closed", [] { LoadWithClosed(1); }},
        {"standard error closed", [] { LoadWithClosed(2); }},
        {"too few descriptors, then enough", LoadWithFewDescriptors},
        {"a stop sent to the program's group", LoadAfterAStopSentToTheGroup},
        {"a refused file rewritten in place", LoadARefusedFileRewrittenInPlace},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.run();
        ModelLibrary::Shutdown();
    }
}

// A container's entry point is process 1 of its PID namespace. Where no
// unprivileged user may make one (common in containers), the test is
// reported skipped, not passed.
TEST_F(ImportHelperStartTest, TheHelperStartsWhenTheProgramIsProcessOne)
{
    std::vector<std::string> probe = newPIDNamespace;
    probe.push_back("true");
    if (RunProgram(probe, {}) != 0)
        GTEST_SKIP() << "this machine allows no PID namespace to an unprivileged user "
                        "(unshare --user --map-root-user --pid --fork true failed)";
    std::vector<std::string> words = newPIDNamespace;
    words.push_back(ThisProgram());
    words.push_back("--gtest_filter=ImportHelperStartTest.AsAProgramOfItsOwnLoadsTwoModels");
    EXPECT_EQ(0, RunProgram(words, {std::string(childCaseVariable) + "=process 1"}));
}

// The engine's start-up gives the process the standard streams it was
// started without, before anything it opens could take their numbers.
TEST(StandardStreams, ClosedOnesAreOpenedOnDevNull)
{
    for (int stream = 0; stream <= 2; ++stream)
    {
        SCOPED_TRACE(stream);
        const int saved = dup(stream);
        ASSERT_GE(saved, 0);
        close(stream);
        OpenClosedStandardStreams();
        const std::string target = Target(stream);
        const int flags = fcntl(stream, F_GETFL);
        dup2(saved, stream);
        close(saved);
        EXPECT_EQ("/dev/null", target);
        EXPECT_EQ(stream == 0 ? O_RDONLY : O_WRONLY, flags & O_ACCMODE);
    }
}
