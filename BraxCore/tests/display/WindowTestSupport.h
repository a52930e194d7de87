#pragma once

#include <BraxCore/Window.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// Runs a program (found on PATH) with its arguments, no shell in between, and
// waits for it. Its standard output goes to outputPath when one is given.
// True when it ran and exited with 0.
inline bool RunProgram(const std::vector<std::string>& arguments, const char* outputPath = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputPath != nullptr)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t process = 0;
    int spawned = posix_spawnp(&process, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (waitpid(process, &status, 0) != process)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Pumps the window messages until done() holds or a generous time passed;
// the time only bounds a failing test, it measures nothing.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        BraxCore::PumpWindowMessages();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Pumps for a short while so that late events (those that should not come)
// have a chance to arrive.
inline void PumpFor(std::chrono::milliseconds time)
{
    auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end)
    {
        BraxCore::PumpWindowMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
