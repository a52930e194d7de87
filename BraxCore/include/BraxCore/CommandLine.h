#pragma once

#include <BraxCore/Dictionary.h>
#include <BraxCore/Vector.h>

#include <cstdint>

namespace BraxCore
{
    // The process's arguments as the executable's folder and named options.
    //
    // Short flags follow a single dash, one byte each, several sharing one
    // dash ("-vf"); a long option follows a double dash ("--config"). Each
    // argument that does not begin with '-' is a value of the option named
    // last; values before the first option belong to the option with the
    // empty name, and so do those after a bare "--". A lone "-" is skipped.
    //
    // Every option's vector ends with a null entry that its count includes:
    // an option given without values has count 1.
    class CommandLine
    {
    public:
        // The arguments must outlive the CommandLine: argv is kept, not copied.
        CommandLine(std::int32_t argc, const char* const* argv);
        ~CommandLine();

        CommandLine(const CommandLine&) = delete;
        CommandLine& operator=(const CommandLine&) = delete;

        std::int32_t argc;
        const char* const* argv;
        // The first argument up to and including its last '/' or '\', or an
        // empty text when it has no separator. Owned (malloc).
        char* executableFolder;
        // Option name to its values, each an owned (malloc) copy.
        Dictionary<Vector<char*>*> options;

    private:
        Vector<char*>* FindOrAddOption(const char* name, std::int32_t nameSizeInBytes);
    };
}
