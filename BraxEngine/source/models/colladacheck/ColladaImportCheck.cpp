#include "ColladaImportCheck.h"

#include "ColladaArchive.h"
#include "ColladaCostWeights.h"
#include "ColladaDocumentCheck.h"
#include "ColladaImportCost.h"
#include "ColladaImporterPaths.h"
#include "ColladaReaderChoice.h"

#include <BraxCore/IO.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>

namespace BraxEngine
{
    namespace
    {
        // The importer's COLLADA reader looks for this mark among the first
        // bytes, read without case and without NULs.
        const char colladaMark[] = "<collada";
        const std::size_t markedBytes = 200;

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

        // The whole file, as the importer reads a document that is no archive;
        // false when it cannot be opened, or when the importer would only
        // take it by the mark and it has none.
        bool ReadPlainDocument(const char* fileName, bool needsMark, std::string& text)
        {
            std::FILE* file = BraxCore::IO::OpenRegularFile(fileName);
            if (file == nullptr)
                return false;
            // Grown piece by piece, the text would be copied again and again.
            const std::int64_t size = BraxCore::IO::GetFileSize(file);
            if (!needsMark && size > 0)
                text.reserve(static_cast<std::size_t>(size));
            char chunk[65536];
            std::size_t read;
            while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
            {
                text.append(chunk, read);
                // A large file of another format is not read to its end.
                if (needsMark && text.size() >= markedBytes && !HasColladaMark(text))
                    break;
            }
            std::fclose(file);
            return !needsMark || HasColladaMark(text);
        }

        std::size_t FileSize(const char* fileName)
        {
            std::FILE* file = BraxCore::IO::OpenRegularFile(fileName);
            if (file == nullptr)
                return 0;
            const std::int64_t size = BraxCore::IO::GetFileSize(file);
            std::fclose(file);
            return size > 0 ? static_cast<std::size_t>(size) : 0;
        }

        // The importer unpacks an archive's entry whole and parses it.
        bool UnpackWithinBudget(ColladaArchive& archive, const std::string& name, ColladaImportCost& cost, std::string& fault)
        {
            std::size_t size = 0;
            if (!archive.EntrySize(name, size))
                return true;
            cost.AddItems(size, ColladaCostWeights::unpackedBytes, ColladaCostWeights::unpackedSteps);
            cost.AddItems(size, ColladaCostWeights::documentBytesPerByte, ColladaCostWeights::documentStepsPerByte);
            return cost.WithinBudget(fault);
        }
    }

    bool ColladaImportCheck::Accepts(const char* fileName)
    {
        this->error.clear();
        this->pricedBytes = this->pricedSteps = 0;
        if (fileName == nullptr)
            return true;
        // Before anything opens it: the importer would wait for a named
        // pipe's writer whatever the file's format.
        if (BraxCore::IO::NamesNonRegularFile(fileName))
        {
            this->error = "The path names a folder, a named pipe or a device, not a file.";
            return false;
        }
        // Nothing thrown here may leave the engine.
        try
        {
            const ColladaReaderChoice::Choice choice = ColladaReaderChoice::ForFile(fileName);
            if (choice == ColladaReaderChoice::Never)
                return true;
            // The importer opens any COLLADA file not named ".dae" as an
            // archive first, and reads it plain only when that fails. What it
            // may spend on the file grows with the file's size.
            ColladaImportCost cost(FileSize(fileName));
            struct Report
            {
                ColladaImportCheck& check;
                const ColladaImportCost& cost;
                ~Report()
                {
                    this->check.pricedBytes = this->cost.Bytes();
                    this->check.pricedSteps = this->cost.Steps();
                }
            } report{*this, cost};
            ColladaArchive archive;
            std::string document;
            const bool archived = ColladaImporterPaths::Extension(fileName) != "dae" && archive.Open(fileName);
            if (archived)
            {
                std::string name;
                if (!UnpackWithinBudget(archive, "manifest.xml", cost, this->error))
                    return false;
                if (!archive.FindDocument(name, this->error))
                    return false;
                // No document: the importer reports the archive, or leaves it
                // to another reader.
                if (name.empty())
                    return true;
                if (!UnpackWithinBudget(archive, name, cost, this->error))
                    return false;
                const ColladaArchive::Extraction extraction = archive.Extract(name, document);
                if (extraction == ColladaArchive::Missing)
                    return true;
                if (extraction != ColladaArchive::Extracted)
                {
                    this->error = ColladaArchive::Describe(name, extraction);
                    return false;
                }
            }
            else if (!ReadPlainDocument(fileName, choice == ColladaReaderChoice::ByContents, document))
                return true;
            else
                cost.AddItems(document.size(), ColladaCostWeights::documentBytesPerByte, ColladaCostWeights::documentStepsPerByte);
            ColladaDocumentCheck check(archived ? &archive : nullptr, cost);
            this->error = check.FindFault(document);
            return this->error.empty();
        }
        catch (const std::bad_alloc&)
        {
            this->error = "Out of memory checking the file.";
            return false;
        }
        catch (const std::exception& exception)
        {
            this->error = std::string("The file could not be checked: ") + exception.what() + ".";
            return false;
        }
    }
}
