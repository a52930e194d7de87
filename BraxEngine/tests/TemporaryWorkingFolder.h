#pragma once

#include <BraxCore/IO.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A new empty folder that is the working directory while the object lives;
// it is removed, and the old working directory restored, afterwards.
class TemporaryWorkingFolder
{
public:
    TemporaryWorkingFolder()
        : previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brax-engine-XXXXXX").string();
        char* made = mkdtemp(&pattern[0]);
        path = made != nullptr ? made : "";
        BraxCore::IO::SetCurrentDirectory(path.c_str());
    }

    ~TemporaryWorkingFolder()
    {
        BraxCore::IO::SetCurrentDirectory(previous.c_str());
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }

    TemporaryWorkingFolder(const TemporaryWorkingFolder&) = delete;
    TemporaryWorkingFolder& operator=(const TemporaryWorkingFolder&) = delete;

    // Writes a file relative to the folder (or at an absolute path).
    void Write(const std::string& name, const std::string& content) const
    {
        std::filesystem::path file = std::filesystem::path(path) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream stream(std::filesystem::path(path) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    std::string path;

private:
    std::filesystem::path previous;
};
