#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

// The words as the null-ended list that exec and spawn take; it points into
// the words, which must outlive it.
inline std::vector<char*> NullEndedList(std::vector<std::string>& words)
{
    std::vector<char*> list;
    for (std::string& word : words)
        list.push_back(&word[0]);
    list.push_back(nullptr);
    return list;
}

// This process's environment with `set` applied ("NAME=value") and the names
// in `unset` removed.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set,
                                                const std::vector<std::string>& unset = {})
{
    std::vector<std::string> variables = set;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        std::string text = *variable;
        std::string name = text.substr(0, text.find('='));
        bool dropped = false;
        for (const std::string& own : set)
            dropped = dropped || own.substr(0, own.find('=')) == name;
        for (const std::string& removed : unset)
            dropped = dropped || removed == name;
        if (!dropped)
            variables.push_back(text);
    }
    return variables;
}

// Runs one test of this very test program in a process of its own, for what
// happens once per process (OpenAL Soft's configuration, the engine's
// start-up). The child gets this process's environment with `set` applied
// ("NAME=value") and the names in `unset` removed.
struct ChildProcess
{
    std::string test;                       // the gtest filter
    std::string argv0 = "/proc/self/exe";   // what the child sees as its first argument
    std::vector<std::string> arguments;     // after the filter
    std::vector<std::string> set;
    std::vector<std::string> unset;
    std::string workingDirectory;           // empty: this process's
    std::string standardErrorFile;          // where the child's standard error goes; empty: this process's

    // The child's exit code; -1 when it could not run or did not exit.
    int Run() const
    {
        std::vector<std::string> variables = EnvironmentWith(set, unset);
        std::vector<char*> envp = NullEndedList(variables);

        std::vector<std::string> words = {argv0, "--gtest_filter=" + test};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv = NullEndedList(words);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!workingDirectory.empty())
            posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
        if (!standardErrorFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, standardErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = 0;
        int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
};
