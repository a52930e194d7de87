#pragma once

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The system's process table as /proc shows it, for tests of what a process
// leaves behind.
namespace ProcessTable
{
    struct Entry
    {
        pid_t process = -1;
        std::string name;
        char state = '?';
        pid_t parent = -1;
        unsigned long long started = 0;   // clock ticks after boot
    };

    // A file of /proc/<process>/; empty when the process is gone, which it
    // may be even between the file's opening and its reading.
    inline std::string ReadOf(pid_t process, const char* name)
    {
        std::FILE* file = std::fopen(("/proc/" + std::to_string(process) + "/" + name).c_str(), "r");
        if (file == nullptr)
            return std::string();
        char text[4096];
        const std::size_t length = std::fread(text, 1, sizeof(text), file);
        std::fclose(file);
        return std::string(text, length);
    }

    // False when the process is not there (any more).
    inline bool Read(pid_t process, Entry& entry)
    {
        const std::string text = ReadOf(process, "stat");
        // The name may hold spaces and parentheses; the fields follow its last ')'.
        const std::size_t open = text.find('(');
        const std::size_t close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 >= text.size())
            return false;
        entry.process = process;
        entry.name = text.substr(open + 1, close - open - 1);
        int parent = 0;
        // Fields 3 (state), 4 (parent) and 22 (start time).
        if (std::sscanf(text.c_str() + close + 2,
                        "%c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                        &entry.state, &parent, &entry.started) != 3)
            return false;
        entry.parent = parent;
        return true;
    }

    // The children of a process that bear the name.
    inline std::vector<Entry> ChildrenOf(pid_t parent, const std::string& name)
    {
        std::vector<Entry> children;
        DIR* folder = opendir("/proc");
        if (folder == nullptr)
            return children;
        while (const dirent* item = readdir(folder))
        {
            const pid_t process = static_cast<pid_t>(std::atoi(item->d_name));
            Entry entry;
            if (process > 0 && Read(process, entry) && entry.parent == parent && entry.name == name)
                children.push_back(entry);
        }
        closedir(folder);
        return children;
    }

    // Whether the process is still at work: there, not a zombie, and not
    // another process that took its number since.
    inline bool Lives(const Entry& process)
    {
        Entry now;
        return Read(process.process, now) && now.started == process.started && now.state != 'Z';
    }

    // Whether the process waits in open() for a named pipe's other end.
    inline bool WaitsToOpenAPipe(pid_t process)
    {
        return ReadOf(process, "wchan") == "wait_for_partner";
    }

    // The descriptor on which the process waits in read(), or -1 when it
    // waits elsewhere or runs.
    inline int WaitsToReadFrom(pid_t process)
    {
        long number = -1;
        unsigned long descriptor = 0;
        if (std::sscanf(ReadOf(process, "syscall").c_str(), "%ld %lx", &number, &descriptor) != 2 || number != SYS_read)
            return -1;
        return static_cast<int>(descriptor);
    }

    // Polls until the condition holds or the seconds have passed; what it
    // held at the end.
    template <typename Condition>
    bool Within(double seconds, Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return condition();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Where each open descriptor of a process leads ("/dev/null",
    // "socket:[…]", "pipe:[…]", a file's path), by number.
    inline std::vector<std::pair<int, std::string>> Descriptors(pid_t process)
    {
        std::vector<std::pair<int, std::string>> descriptors;
        const std::string folderName = "/proc/" + std::to_string(process) + "/fd";
        DIR* folder = opendir(folderName.c_str());
        if (folder == nullptr)
            return descriptors;
        while (const dirent* item = readdir(folder))
        {
            if (item->d_name[0] == '.')
                continue;
            char target[4096];
            const ssize_t length = readlink((folderName + "/" + item->d_name).c_str(), target, sizeof(target) - 1);
            descriptors.emplace_back(std::atoi(item->d_name), length > 0 ? std::string(target, length) : "?");
        }
        closedir(folder);
        return descriptors;
    }
}
