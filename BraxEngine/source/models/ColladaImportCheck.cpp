#include "ColladaImportCheck.h"

#include "ColladaReferences.h"

#include <BraxCore/IO.h>
#include <BraxCore/XMLNesting.h>

#include <rapidxml/rapidxml.hpp>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <strings.h>

namespace BraxEngine
{
    namespace
    {
        // The importer takes a file for COLLADA by its extension, or by this
        // mark among the first bytes, read without case and without NULs.
        const char colladaMark[] = "<collada";
        const std::size_t markedBytes = 200;

        bool HasColladaExtension(const char* fileName)
        {
            const std::size_t length = std::strlen(fileName);
            return length >= 4 && strcasecmp(fileName + length - 4, ".dae") == 0;
        }

        bool HasColladaMark(const std::string& start)
        {
            std::string folded;
            for (std::size_t index = 0; index < start.size() && index < markedBytes; ++index)
            {
                if (start[index] != '\0')
                    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(start[index])));
            }
            return folded.find(colladaMark) != std::string::npos;
        }

        // The whole file into text; false when it cannot be opened, or when it
        // is no COLLADA file by the importer's own choice.
        bool ReadCollada(const char* fileName, std::string& text)
        {
            std::FILE* file = BraxCore::IO::Open(BraxCore::IO::OpenRead, fileName);
            if (file == nullptr)
                return false;
            const bool named = HasColladaExtension(fileName);
            char chunk[65536];
            std::size_t read;
            while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
            {
                text.append(chunk, read);
                // A large file of another format is not read to its end.
                if (!named && text.size() >= markedBytes && !HasColladaMark(text))
                    break;
            }
            std::fclose(file);
            return named || HasColladaMark(text);
        }
    }

    bool ColladaImportCheck::Accepts(const char* fileName)
    {
        this->error.clear();
        if (fileName == nullptr)
            return true;
        // Nothing thrown here may leave the engine.
        try
        {
            std::string text;
            if (!ReadCollada(fileName, text))
                return true;
            return AcceptsText(text);
        }
        catch (const std::bad_alloc&)
        {
            this->error = "Out of memory checking the file.";
            return false;
        }
    }

    bool ColladaImportCheck::AcceptsText(std::string& text)
    {
        // XML holds no NUL, and the importer's reader would go on past one
        // where this check's parser stops.
        if (std::strlen(text.c_str()) != text.size())
        {
            this->error = "The file holds a NUL byte.";
            return false;
        }
        if (BraxCore::XML::NestsDeeperThan(text.c_str(), BraxCore::XML::deepestNesting))
        {
            this->error = "Elements are nested deeper than " + std::to_string(BraxCore::XML::deepestNesting) + " levels.";
            return false;
        }
        std::unique_ptr<rapidxml::xml_document<char>> document(new rapidxml::xml_document<char>());
        try
        {
            document->parse<rapidxml::parse_doctype_node>(&text[0]);
        }
        catch (const rapidxml::parse_error& parseError)
        {
            this->error = std::string("The file is not well-formed XML: ") + parseError.what() + ".";
            return false;
        }
        ColladaReferences references(document.get());
        this->error = references.FindFault();
        return this->error.empty();
    }
}
