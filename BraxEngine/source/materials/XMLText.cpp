/*
 * Reads a whole XML file into a NUL-terminated malloc'd buffer and parses such a buffer in place
 * with rapidxml. Text that nests too deep, parse errors and out-of-memory exceptions all become
 * posted errors and a false result.
 */
#include "XMLText.h"

#include "XMLDepth.h"

#include <BraxEngine/Log.h>

#include <BraxCore/IO.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace BraxEngine
{
    char* ReadXMLText(const char* fileName, const char* owner, const char* what)
    {
        if (fileName == nullptr)
            return nullptr;
        std::FILE* file = BraxCore::IO::OpenRegularFile(fileName);
        if (file == nullptr)
            return nullptr;
        const int64_t size = BraxCore::IO::GetFileSize(file);
        // A negative size, or one that leaves no room for the NUL, gives null and the
        // out-of-memory message, just as a failed malloc does.
        char* text = size >= 0 && static_cast<uint64_t>(size) < SIZE_MAX ? static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1)) : nullptr;
        if (text == nullptr)
        {
            std::fclose(file);
            PostError("%s: out of memory reading a %s file", owner, what);
            return nullptr;
        }
        const size_t read = std::fread(text, 1, static_cast<size_t>(size), file);
        std::fclose(file);
        // The text ends where fread stopped, so a short read still gives a terminated, shorter
        // text.
        text[read] = '\0';
        return text;
    }

    bool ParseXMLText(rapidxml::xml_document<char>& document, char* text, const char* owner)
    {
        if (RefuseDeepXML(text, owner, nullptr))
            return false;
        // The parser reports by throwing; nothing of it may leave the library.
        try
        {
            document.parse<0>(text);
        }
        catch (const rapidxml::parse_error& error)
        {
            PostError("%s: %s", owner, error.what());
            return false;
        }
        catch (const std::bad_alloc&)
        {
            PostError("%s: %s", owner, "out of memory");
            return false;
        }
        return true;
    }
}
