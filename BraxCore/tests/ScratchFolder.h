#pragma once

#include <BraxCore/IO.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends. The working directory is restored as well, so
// tests may change it freely with BraxCore::IO::SetCurrentDirectory.
class ScratchFolder
{
public:
    ScratchFolder()
        : previousWorkingDirectory(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brax-files-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a scratch folder";
        this->path = std::filesystem::canonical(pattern).string();
    }

    ~ScratchFolder()
    {
        // Through the library, so that its cached working directory is dropped too.
        BraxCore::IO::SetCurrentDirectory(this->previousWorkingDirectory.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(this->path, ignored);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string operator/(const std::string& name) const { return this->path + "/" + name; }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::string file = *this / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    std::string MakeFolder(const std::string& name) const
    {
        std::string folder = *this / name;
        std::filesystem::create_directories(folder);
        return folder;
    }

    std::string path;

private:
    std::filesystem::path previousWorkingDirectory;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}
