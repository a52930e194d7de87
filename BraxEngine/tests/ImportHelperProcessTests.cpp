#include "ChildProcess.h"
#include "ColladaShapes.h"
#include "ColladaTestEdits.h"
#include "ImportReasons.h"
#include "ProcessTable.h"

#include "models/import/ImportHelper.h"

#include <BraxEngine/Log.h>
#include <BraxEngine/Model.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BraxEngine;

// The import helper as processes: what it holds, and that it and its worker
// end with the engine however the engine ends.

namespace
{
    const char helperName[] = "BraxModelImport";
    const char blockingModelVariable[] = "BRAX_BLOCKING_MODEL";
    const char endingVariable[] = "BRAX_ENGINE_ENDING";
    const char backstopVariable[] = "BRAX_ENGINE_BACKSTOP";

    class ImportHelperProcessTest : public ModelLibraryTest
    {
    protected:
        void TearDown() override
        {
            ImportHelper::SetWallClock(0);
            ModelLibraryTest::TearDown();
        }
    };

    // The helper of this process, started by a load of a small model.
    ProcessTable::Entry StartedHelper()
    {
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(TestModelPath("static-two-meshes.dae"), printed);
        EXPECT_NE(nullptr, model) << printed;
        const std::vector<ProcessTable::Entry> helpers = ProcessTable::ChildrenOf(getpid(), helperName);
        EXPECT_EQ(1u, helpers.size());
        return helpers.empty() ? ProcessTable::Entry() : helpers.front();
    }

    // An OBJ file whose material library is a named pipe that no one opens
    // for writing: its import waits for ever to open it.
    std::string WriteBlockingModel()
    {
        const std::string pipe = TestFilePath("blocking.mtl");
        std::remove(pipe.c_str());
        EXPECT_EQ(0, mkfifo(pipe.c_str(), 0600));
        const std::string path = TestFilePath("blocking.obj");
        std::ofstream(path) << "mtllib blocking.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        return path;
    }

    // Lets the blocked import of WriteBlockingModel's file go on: its
    // material library opens, and is empty. Nothing is written: the importer
    // may close its end first, and a write would then raise SIGPIPE here.
    void ReleaseBlockingModel()
    {
        const int pipe = open(TestFilePath("blocking.mtl").c_str(), O_WRONLY);
        ASSERT_GE(pipe, 0);
        close(pipe);
    }

    pid_t StartChildTest(const std::string& test, const std::vector<std::string>& set)
    {
        std::vector<std::string> words = {"/proc/self/exe", "--gtest_filter=" + test};
        std::vector<char*> argv = NullEndedList(words);
        std::vector<std::string> variables = EnvironmentWith(set);
        std::vector<char*> envp = NullEndedList(variables);
        // What the child says, a crash's report included, is kept apart from
        // this test's output.
        const std::string output = TestFilePath("ending-child.log");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t child = -1;
        const int error = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return error == 0 ? child : -1;
    }
}

// What the test below runs as the engine that ends: a load that never ends
// by itself (the wall-clock backstop is set far off), while another thread
// waits to be told (SIGUSR2) to end the process as the test asks.
TEST(ImportHelperChild, LoadsAFileWhoseImportWaitsForEver)
{
    const char* path = std::getenv(blockingModelVariable);
    const char* ending = std::getenv(endingVariable);
    if (path == nullptr || ending == nullptr)
        GTEST_SKIP() << "run by ImportHelperProcessTest.AnEngineEndedInTheMiddleOfAnImportLeavesNoHelperAndNoWorker";
    sigset_t told;
    sigemptyset(&told);
    sigaddset(&told, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &told, nullptr);
    const std::string how = ending;
    static std::atomic<bool> endingStarted(false);
    std::thread([told, how] {
        int signal = 0;
        sigwait(&told, &signal);
        endingStarted = true;
        if (how == "exit")
            std::exit(0);
        if (how == "abort")
            std::abort();
        // A fault on this thread, not the one that imports.
        volatile std::uintptr_t nowhere = 8;
        *reinterpret_cast<volatile int*>(nowhere) = 1;
    }).detach();
    ImportHelper::SetWallClock(3600 * 1000);
    std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path));
    // The load ends when the process's exit closes the socket under it: this
    // thread then waits for the end instead of running into the statics that
    // the exit is destroying.
    while (endingStarted)
        pause();
    ADD_FAILURE() << "the load ended";
}

// However the engine ends while its worker waits in an import, neither the
// helper nor the worker is left a little later.
TEST_F(ImportHelperProcessTest, AnEngineEndedInTheMiddleOfAnImportLeavesNoHelperAndNoWorker)
{
    for (const char* ending : {"SIGKILL", "exit", "abort", "crash"})
    {
        SCOPED_TRACE(ending);
        const std::string path = WriteBlockingModel();
        const std::string pipe = TestFilePath("blocking.mtl");
        const pid_t engine = StartChildTest("ImportHelperChild.LoadsAFileWhoseImportWaitsForEver",
                                            {std::string(blockingModelVariable) + "=" + path,
                                             std::string(endingVariable) + "=" + ending});
        ASSERT_GT(engine, 0);

        // The import is under way once its worker waits for the named pipe's
        // writer, which never comes.
        std::vector<ProcessTable::Entry> left;
        const bool importing = ProcessTable::Within(120, [&] {
            left = ProcessTable::ChildrenOf(engine, helperName);
            if (left.size() != 1)
                return waitpid(engine, nullptr, WNOHANG) != 0;
            const std::vector<ProcessTable::Entry> workers =
                ProcessTable::ChildrenOf(left.front().process, helperName);
            left.insert(left.end(), workers.begin(), workers.end());
            for (const ProcessTable::Entry& worker : workers)
            {
                if (ProcessTable::WaitsToOpenAPipe(worker.process))
                    return true;
            }
            return waitpid(engine, nullptr, WNOHANG) != 0;
        });
        const bool engineLived = kill(engine, std::string(ending) == "SIGKILL" ? SIGKILL : SIGUSR2) == 0;
        if (!ProcessTable::Within(60, [&] { return waitpid(engine, nullptr, WNOHANG) != 0; }))
        {
            ADD_FAILURE() << "the engine did not end";
            kill(engine, SIGKILL);
            waitpid(engine, nullptr, 0);
        }
        ASSERT_TRUE(importing && engineLived) << "the import did not reach the named pipe";
        ASSERT_EQ(2u, left.size()) << "a helper and its worker";

        const bool allEnded = ProcessTable::Within(10, [&] {
            for (const ProcessTable::Entry& process : left)
            {
                if (ProcessTable::Lives(process))
                    return false;
            }
            return true;
        });
        EXPECT_TRUE(allEnded) << "the helper or its worker outlived the engine";
        for (const ProcessTable::Entry& process : left)
        {
            if (ProcessTable::Lives(process))
                kill(process.process, SIGKILL);
        }
        std::remove(pipe.c_str());
        std::remove(path.c_str());
    }
}

// What the test below runs as the engine that is stopped: a load whose
// import waits for its material library, under a backstop of the test's.
TEST(ImportHelperChild, LoadsAFileWhoseImportWaitsForItsMaterial)
{
    const char* path = std::getenv(blockingModelVariable);
    const char* backstop = std::getenv(backstopVariable);
    if (path == nullptr || backstop == nullptr)
        GTEST_SKIP() << "run by ImportHelperProcessTest.AnEngineStoppedInTheMiddleOfAnImportStillLoadsTheFile";
    ImportHelper::SetWallClock(std::strtoull(backstop, nullptr, 10));
    std::string printed;
    EXPECT_NE(nullptr, LoadPrinting(path, printed)) << printed;
    ModelLibrary::Shutdown();
}

// The time the engine was stopped does not count against the file, and an
// answer that came meanwhile is read: each of these loads had failed as an
// import that took longer than its backstop.
TEST_F(ImportHelperProcessTest, AnEngineStoppedInTheMiddleOfAnImportStillLoadsTheFile)
{
    // The stop lasts past the backstop; what the engine runs besides it
    // stays well within it on a busy machine.
    const int backstopSeconds = 8;
    struct Case
    {
        const char* name;
        bool groupStopped;           // the helper and its worker too, as Ctrl-Z stops them
        bool answeredWhileStopped;   // the import ends while the engine is stopped
    };
    const Case cases[] = {
        {"the engine alone stopped, the answer came meanwhile", false, true},
        {"the engine, its helper and its worker stopped together", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteBlockingModel();
        const pid_t engine = StartChildTest("ImportHelperChild.LoadsAFileWhoseImportWaitsForItsMaterial",
                                            {std::string(blockingModelVariable) + "=" + path,
                                             std::string(backstopVariable) + "=" + std::to_string(backstopSeconds * 1000)});
        ASSERT_GT(engine, 0);
        ProcessTable::Entry helper;
        ProcessTable::Entry worker;
        const bool importing = ProcessTable::Within(120, [&] {
            const std::vector<ProcessTable::Entry> helpers = ProcessTable::ChildrenOf(engine, helperName);
            const std::vector<ProcessTable::Entry> workers =
                helpers.size() == 1 ? ProcessTable::ChildrenOf(helpers.front().process, helperName)
                                    : std::vector<ProcessTable::Entry>();
            if (workers.size() == 1 && ProcessTable::WaitsToOpenAPipe(workers.front().process))
            {
                helper = helpers.front();
                worker = workers.front();
                return true;
            }
            return waitpid(engine, nullptr, WNOHANG) != 0;
        });
        if (!importing || helper.process <= 0)
        {
            kill(engine, SIGKILL);
            waitpid(engine, nullptr, 0);
            FAIL() << "the import did not reach the named pipe: " << ReadTestFile(TestFilePath("ending-child.log"));
        }

        std::vector<pid_t> stopped = {engine};
        if (c.groupStopped)
            stopped.insert(stopped.end(), {helper.process, worker.process});
        for (const pid_t process : stopped)
            kill(process, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::seconds(backstopSeconds + 2));
        if (c.answeredWhileStopped)
        {
            ReleaseBlockingModel();
            // The helper starts its next worker once it has passed the answer on.
            ProcessTable::Within(60, [&] {
                const std::vector<ProcessTable::Entry> workers = ProcessTable::ChildrenOf(helper.process, helperName);
                return !ProcessTable::Lives(worker) && !workers.empty();
            });
        }
        for (const pid_t process : stopped)
            kill(process, SIGCONT);
        if (!c.answeredWhileStopped)
            ReleaseBlockingModel();

        int status = -1;
        if (!ProcessTable::Within(120, [&] { return waitpid(engine, &status, WNOHANG) == engine; }))
        {
            kill(engine, SIGKILL);
            waitpid(engine, nullptr, 0);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the load failed: " << ReadTestFile(TestFilePath("ending-child.log"));
        std::remove(TestFilePath("blocking.mtl").c_str());
        std::remove(path.c_str());
    }
}

// The engine's shut-down closes the socket; the idle helper ends its worker
// and exits, and the engine reaps it.
TEST_F(ImportHelperProcessTest, TheEnginesShutDownEndsTheHelperAndItsWorker)
{
    ImportHelper::Stop();
    const ProcessTable::Entry helper = StartedHelper();
    std::vector<ProcessTable::Entry> processes = {helper};
    ProcessTable::Within(30, [&] { return !ProcessTable::ChildrenOf(helper.process, helperName).empty(); });
    const std::vector<ProcessTable::Entry> workers = ProcessTable::ChildrenOf(helper.process, helperName);
    processes.insert(processes.end(), workers.begin(), workers.end());
    ASSERT_EQ(2u, processes.size());
    ModelLibrary::Shutdown();
    EXPECT_TRUE(ProcessTable::ChildrenOf(getpid(), helperName).empty()) << "the helper was not reaped";
    EXPECT_TRUE(ProcessTable::Within(10, [&] { return !ProcessTable::Lives(processes.back()); }))
        << "the worker outlived the helper";
}

// The engine's log, a file of its own and a file that sits at the socket's
// descriptor number, all open without close-on-exec, reach neither the
// helper nor its worker: they hold /dev/null as their standard streams, the
// helper its socket at 3, and both the two pipes between them, the same two.
TEST_F(ImportHelperProcessTest, TheHelperAndItsWorkerHoldOnlyTheirOwnDescriptors)
{
    const std::string logPath = TestFilePath("descriptors-log.html");
    const std::string otherPath = TestFilePath("descriptors-other.txt");
    std::ofstream(otherPath) << "open in the engine";
    // The engine's own socket to a helper may sit at 3: it goes with the helper.
    ImportHelper::Stop();
    // Whatever else of this process sits at 3 waits aside, out of the helper's reach.
    const int aside = fcntl(3, F_GETFD) < 0 ? -1 : fcntl(3, F_DUPFD_CLOEXEC, 10);
    const int other = open(otherPath.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(3, dup2(other, 3));
    StartLogging(logPath.c_str());

    const ProcessTable::Entry helper = StartedHelper();
    std::vector<ProcessTable::Entry> workers;
    // The next worker is forked once the last one's result is relayed. Each
    // closes what is not its own between the fork and its wait for the next
    // request: the helper on its socket, the worker on its request pipe.
    const bool settled = ProcessTable::Within(120, [&] {
        workers = ProcessTable::ChildrenOf(helper.process, helperName);
        if (workers.size() != 1 || ProcessTable::WaitsToReadFrom(helper.process) != 3)
            return false;
        const int request = ProcessTable::WaitsToReadFrom(workers.front().process);
        for (const auto& [number, target] : ProcessTable::Descriptors(workers.front().process))
        {
            if (number == request)
                return target.rfind("pipe:[", 0) == 0;
        }
        return false;
    });
    ASSERT_TRUE(settled) << "the helper and one worker, each waiting for its next request";

    std::vector<std::set<std::string>> pipesOf;
    for (const ProcessTable::Entry& process : {helper, workers.front()})
    {
        const bool isHelper = process.process == helper.process;
        SCOPED_TRACE(isHelper ? "the helper" : "its worker");
        std::set<int> numbers;
        std::set<std::string> pipes;
        for (const auto& [number, target] : ProcessTable::Descriptors(process.process))
        {
            SCOPED_TRACE(std::to_string(number) + " -> " + target);
            numbers.insert(number);
            if (number <= 2)
                EXPECT_EQ("/dev/null", target);
            else if (number == 3 && isHelper)
                EXPECT_EQ(0u, target.rfind("socket:[", 0));
            else if (target.rfind("pipe:[", 0) == 0)
                pipes.insert(target);
            else
                ADD_FAILURE() << "neither a standard stream, the socket nor a pipe";
        }
        // Exactly the standard streams, the helper's socket and two pipes
        // (a request and a result), each held once.
        const std::size_t own = isHelper ? 4 : 3;
        EXPECT_EQ(own + 2, numbers.size());
        for (int number = 0; number < static_cast<int>(own); ++number)
            EXPECT_EQ(1u, numbers.count(number)) << number;
        EXPECT_EQ(2u, pipes.size());
        pipesOf.push_back(pipes);
    }
    EXPECT_EQ(pipesOf.front(), pipesOf.back()) << "the helper and its worker hold other pipes";

    StopLogging();
    if (aside >= 0)
    {
        dup2(aside, 3);
        close(aside);
    }
    else
    {
        close(3);
    }
    if (other != 3)
        close(other);
    std::remove(otherPath.c_str());
    std::remove(logPath.c_str());
}

// A hard limit that the engine's launcher set (ulimit) lowers a bound: the
// worker runs under the lower one, and the message names it.
TEST_F(ImportHelperProcessTest, ABoundLoweredByAnInheritedHardLimitIsTheOneNamed)
{
    struct Case
    {
        const char* name;
        int resource;
        rlim_t limit;
        std::string document;
        std::string reason;   // followed by the file's size
    };
    const Case cases[] = {
        {"address space", RLIMIT_AS, 400ull << 20, ColladaShapes::SkinsOfWeightCounts(1, 268435456),
         "The import passed its bound of 400 MB of memory for "},
        // RLIMIT_CPU counts whole seconds: the timer is set a second short of
        // it. The importer follows the skin's source round for ever, its
        // memory unchanged, so only the processor bound can end it.
        {"processor time", RLIMIT_CPU, 2,
         EditedModel({"", {{"<skin source=\"#Column-mesh\">", "<skin source=\"#Column-skin\">"}}}),
         "The import passed its bound of 1.00 s of processor time for "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImportHelper::Stop();
        const ProcessTable::Entry helper = StartedHelper();
        const rlimit lowered = {c.limit, c.limit};
        ASSERT_EQ(0, prlimit(helper.process, static_cast<__rlimit_resource>(c.resource), &lowered, nullptr));

        const std::string path = TestFilePath("lowered.dae");
        std::ofstream(path, std::ios::binary) << c.document;
        struct stat status;
        ASSERT_EQ(0, stat(path.c_str(), &status));
        // Far above the processor bound: a busy machine ends it the same way.
        ImportHelper::SetWallClock(600 * 1000);
        std::string printed;
        std::unique_ptr<Model> model = LoadPrinting(path, printed);
        ImportHelper::SetWallClock(0);
        EXPECT_EQ(nullptr, model);
        const uint64_t size = static_cast<uint64_t>(status.st_size);
        EXPECT_EQ(c.reason + FileOfSize(size, size) + ".", ImportErrorReason(printed, path));
        ModelLibrary::Shutdown();
        std::remove(path.c_str());
    }
}
