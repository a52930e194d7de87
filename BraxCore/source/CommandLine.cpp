/*
 * Parses the arguments into named options, each with a list of copied value strings, and keeps a
 * copy of the executable's folder. A value joins the most recently named option, and values before
 * any option join the empty-named one. Long options name the option after the dashes; short groups
 * name one option per letter. Each list then ends with a null, and the destructor frees every
 * copy.
 */
#include <BraxCore/CommandLine.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>

#include <cstdlib>

namespace BraxCore
{
    namespace
    {
        // The folder runs up to and including the last slash or backslash: "/opt/app/run" gives
        // size 9 and "/opt/app/". A name without a separator, or no name at all, gives size 0.
        char* CopyExecutableFolder(const char* executable)
        {
            std::int32_t folderSize = 0;
            if (executable != nullptr)
            {
                for (std::int32_t index = 0; executable[index] != '\0'; ++index)
                {
                    if (executable[index] == '/' || executable[index] == '\\')
                        folderSize = index + 1;
                }
            }
            char* folder = Strings::Create(executable, folderSize);
            BRAXCORE_ASSERT(folder != nullptr);
            return folder;
        }
    }

    CommandLine::CommandLine(std::int32_t argc, const char* const* argv)
        : argc(argc), argv(argv), executableFolder(CopyExecutableFolder(argc > 0 && argv != nullptr ? argv[0] : nullptr))
    {
        // Values given before any option are kept under the empty name.
        const char* currentName = "";
        std::int32_t currentNameSize = -1;

        for (std::int32_t index = 1; argv != nullptr && index < argc; ++index)
        {
            const char* argument = argv[index];
            if (argument == nullptr)
                continue;

            if (argument[0] != '-')
            {
                // Each value is a heap copy that the command line owns.
                char* value = Strings::Create(argument);
                BRAXCORE_ASSERT(value != nullptr);
                FindOrAddOption(currentName, currentNameSize)->PushBack(value);
            }
            else if (argument[1] == '\0')
            {
                // A lone "-" is skipped; the values after it stay with the
                // option named before it.
            }
            else if (argument[1] == '-')
            {
                // For a bare "--", argument + 2 is the terminator, so the name is empty and the
                // values after it join the empty-named option.
                currentName = argument + 2;
                currentNameSize = -1;
                FindOrAddOption(currentName, currentNameSize);
            }
            else
            {
                // "-abc" adds a, b and c as one-letter options, and the values after it go to c.
                for (const char* flag = argument + 1; *flag != '\0'; ++flag)
                {
                    currentName = flag;
                    currentNameSize = 1;
                    FindOrAddOption(currentName, currentNameSize);
                }
            }
        }

        // Users walk the values up to this null instead of reading count.
        for (std::uint32_t index = 0; index < this->options.count; ++index)
            this->options.buffer[index]->value->PushBack(nullptr);
    }

    CommandLine::~CommandLine()
    {
        // The loop frees every entry, the closing null included, which std::free ignores.
        for (std::uint32_t index = 0; index < this->options.count; ++index)
        {
            Vector<char*>* values = this->options.buffer[index]->value;
            for (std::uint32_t value = 0; value < values->count; ++value)
                std::free(values->buffer[value]);
            delete values;
        }
        std::free(this->executableFolder);
    }

    Vector<char*>* CommandLine::FindOrAddOption(const char* name, std::int32_t nameSizeInBytes)
    {
        SearchResult found = this->options.Find(name, nameSizeInBytes);
        // A repeated option reuses its list, so "--in a --in b" gives in: a, b.
        if (found.exists)
            return this->options.buffer[found.index]->value;
        return this->options.Add(name, nameSizeInBytes, new Vector<char*>(2))->value;
    }
}
