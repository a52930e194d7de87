/*
 * Gives a test a private directory made with mkdtemp, builds file paths inside it, and writes or
 * reads whole files as bytes. The destructor deletes the directory and everything in it through
 * the shell.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A fresh folder under /tmp, removed with its files when the test ends.
class TemporaryFolder
{
public:
    std::string path;

    TemporaryFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates the directory; if it fails,
        // path stays empty.
        char name[] = "/tmp/braxtype-XXXXXX";
        if (mkdtemp(name) != nullptr)
            path = name;
    }

    ~TemporaryFolder()
    {
        // An empty path means creation failed, so there is nothing to remove.
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }

    std::string File(const std::string& name) const { return path + "/" + name; }

    // Failures to open the file are ignored and the path is returned anyway, so a later load of
    // that path is the thing that fails. Empty bytes still create an empty file, skipping fwrite
    // because data() of an empty vector may be null.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        std::string file = File(name);
        std::FILE* stream = std::fopen(file.c_str(), "wb");
        if (stream != nullptr)
        {
            if (!bytes.empty())
                std::fwrite(bytes.data(), 1, bytes.size(), stream);
            std::fclose(stream);
        }
        return file;
    }

    std::string Write(const std::string& name, const std::string& text) const
    {
        return Write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }

    // Reads one byte at a time until EOF; a file that cannot be opened reads as no bytes.
    std::vector<unsigned char> Read(const std::string& name) const
    {
        std::vector<unsigned char> bytes;
        std::FILE* stream = std::fopen(File(name).c_str(), "rb");
        if (stream == nullptr)
            return bytes;
        int byte;
        while ((byte = std::fgetc(stream)) != EOF)
            bytes.push_back(static_cast<unsigned char>(byte));
        std::fclose(stream);
        return bytes;
    }
};
