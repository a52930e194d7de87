/*
 * Examines a zip archive the way the importer does. Entries are listed once, lazily, by simplified
 * name, then read back piece by piece to learn whether the importer would get their bytes, meet a
 * CRC failure or unpack too much. Open must succeed first. Find maps the entries on its first use,
 * and Verify remembers each answer, so an entry is inflated at most once that way. FindDocument
 * uses the same lookups to name the document entry, from the manifest or else from the first
 * ".dae" entry.
 */
#include "ColladaArchive.h"

#include "ColladaImporterPaths.h"
#include "ColladaLimits.h"

#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <algorithm>

namespace BraxEngine
{
    namespace
    {
        // The importer's buffer for an entry's name; longer names are skipped.
        const unsigned int longestEntryName = 256;
        // The importer inflates an entry in pieces of at most this many bytes.
        const unsigned long extractionPiece = 65535;
    }

    ColladaArchive::ColladaArchive() : archive(nullptr), mapped(false), unmappable(false)
    {
    }

    ColladaArchive::~ColladaArchive()
    {
        if (this->archive != nullptr)
            unzClose(this->archive);
    }

    bool ColladaArchive::Open(const char* fileName)
    {
        // A null or empty name opens nothing and leaves archive null, so later lookups find no
        // entries.
        if (fileName == nullptr || fileName[0] == '\0')
            return false;
        this->archive = unzOpen(fileName);
        return this->archive != nullptr;
    }

    void ColladaArchive::MapEntries()
    {
        if (this->mapped)
            return;
        // Set before any work, so a failed or partial mapping is never tried again.
        this->mapped = true;
        if (this->archive == nullptr || unzGoToFirstFile(this->archive) != UNZ_OK)
            return;
        do
        {
            char name[longestEntryName];
            unz_file_info info;
            // An entry is skipped when its info cannot be read, when it is empty, or when its name
            // overflows the buffer; continue moves on to the next entry.
            if (unzGetCurrentFileInfo(this->archive, &info, name, longestEntryName, nullptr, 0, nullptr, 0) != UNZ_OK ||
                info.uncompressed_size == 0 || info.size_filename > longestEntryName)
                continue;
            // The name is taken by its length, since a name that fills the buffer has no
            // terminator.
            std::string simplified(name, info.size_filename);
            if (!ColladaImporterPaths::Simplify(simplified))
            {
                // A single name that cannot be simplified makes every later lookup fail, including
                // lookups of entries mapped before it.
                this->unmappable = true;
                return;
            }
            unz_file_pos position;
            // Zeroed first, so a failed position query still leaves a defined position.
            position.pos_in_zip_directory = 0;
            position.num_of_file = 0;
            unzGetFilePos(this->archive, &position);
            // emplace keeps the first entry for a simplified name; later duplicates are dropped.
            this->entries.emplace(simplified,
                                  Entry{position.pos_in_zip_directory, position.num_of_file, info.uncompressed_size});
        } while (unzGoToNextFile(this->archive) != UNZ_END_OF_LIST_OF_FILE);
    }

    const ColladaArchive::Entry* ColladaArchive::Find(const std::string& name)
    {
        MapEntries();
        std::string simplified = name;
        // The requested name is simplified the same way as the entries' names, so both sides
        // compare alike.
        if (this->unmappable || !ColladaImporterPaths::Simplify(simplified))
            return nullptr;
        auto found = this->entries.find(simplified);
        return found != this->entries.end() ? &found->second : nullptr;
    }

    bool ColladaArchive::EntrySize(const std::string& name, std::size_t& size)
    {
        const Entry* entry = Find(name);
        size = entry != nullptr ? entry->size : 0;
        return entry != nullptr;
    }

    ColladaArchive::Extraction ColladaArchive::Extract(const std::string& name, std::string& bytes)
    {
        // Cleared first, so every outcome except Extracted leaves bytes empty.
        bytes.clear();
        const Entry* entry = Find(name);
        return entry != nullptr ? Read(*entry, &bytes) : Missing;
    }

    ColladaArchive::Extraction ColladaArchive::Verify(const std::string& name)
    {
        const Entry* entry = Find(name);
        if (entry == nullptr)
            return Missing;
        // Find has already simplified this name successfully, so the result is not checked here.
        // The cache is keyed by the simplified name, so different spellings of one entry share a
        // single read.
        std::string simplified = name;
        ColladaImporterPaths::Simplify(simplified);
        auto known = this->verified.find(simplified);
        if (known != this->verified.end())
            return known->second;
        const Extraction extraction = Read(*entry, nullptr);
        this->verified[simplified] = extraction;
        return extraction;
    }

    ColladaArchive::Extraction ColladaArchive::Read(const Entry& entry, std::string* bytes)
    {
        unz_file_pos position;
        position.pos_in_zip_directory = entry.position;
        position.num_of_file = entry.number;
        if (unzGoToFilePos(this->archive, &position) != UNZ_OK || unzOpenCurrentFile(this->archive) != UNZ_OK)
            return Missing;
        // Read piece by piece as the importer does: the CRC is only compared
        // once the size that the directory gives has been read.
        bool whole = true;
        // One buffer is reused for every piece, so a verification that keeps no bytes holds at
        // most one piece. An entry of 150000 bytes is read as 65535, 65535 and 18930.
        std::string piece(extractionPiece, '\0');
        unsigned long done = 0;
        while (done < entry.size)
        {
            const unsigned long wanted = std::min(entry.size - done, extractionPiece);
            const int read = unzReadCurrentFile(this->archive, &piece[0], static_cast<unsigned int>(wanted));
            // A short or failed read ends the loop, but the file is still closed below so that a
            // CRC result is seen first.
            if (read != static_cast<int>(wanted))
            {
                whole = false;
                break;
            }
            done += wanted;
            if (bytes != nullptr)
                bytes->append(piece, 0, static_cast<std::size_t>(read));
            // Checked after each piece, so at most one piece past the bound is read.
            if (done > ColladaLimits::archivedEntry)
            {
                unzCloseCurrentFile(this->archive);
                if (bytes != nullptr)
                    bytes->clear();
                return TooLarge;
            }
        }
        // A failed close is reported as a CRC failure even when the read also came up short.
        if (unzCloseCurrentFile(this->archive) != UNZ_OK)
            return FailsCRC;
        if (!whole)
        {
            if (bytes != nullptr)
                bytes->clear();
            return Missing;
        }
        return Extracted;
    }

    std::string ColladaArchive::Describe(const std::string& name, Extraction extraction)
    {
        // Any other extraction is described as a CRC failure; FindDocument passes only FailsCRC or
        // TooLarge.
        if (extraction == TooLarge)
            return "The archive's entry '" + name + "' unpacks to more than " + std::to_string(ColladaLimits::archivedEntry) + " bytes.";
        return "The archive's entry '" + name + "' fails its CRC check.";
    }

    bool ColladaArchive::FindDocument(std::string& name, std::string& fault)
    {
        name.clear();
        fault.clear();
        std::string manifest;
        // The manifest is looked up by simplified name, so any entry whose name simplifies to
        // "manifest.xml" counts.
        const Extraction extraction = Extract("manifest.xml", manifest);
        switch (extraction)
        {
        case FailsCRC:
        case TooLarge:
            fault = Describe("manifest.xml", extraction);
            return false;
        case Missing:
            MapEntries();
            // An unmappable archive gives an empty name and no fault.
            if (this->unmappable)
                return true;
            // Entries are sorted by bytes, so this picks the smallest ".dae" name, not the first
            // one stored in the archive.
            for (const auto& entry : this->entries)
            {
                if (ColladaImporterPaths::Extension(entry.first) == "dae")
                {
                    name = entry.first;
                    break;
                }
            }
            return true;
        case Extracted:
            break;
        }
        pugi::xml_document document;
        // A manifest that does not parse is no fault; the name stays empty.
        if (!document.load_string(manifest.c_str(), pugi::parse_full))
            return true;
        // The first dae_root found anywhere in the manifest, searching depth first, is used.
        pugi::xml_node root = document.find_node([](pugi::xml_node node) { return std::string(node.name()) == "dae_root"; });
        if (!root)
        {
            fault = "The archive's manifest names no dae_root.";
            return false;
        }
        if (!ColladaImporterPaths::Decode(root.text().as_string(), name))
        {
            fault = "The archive's manifest has an empty dae_root.";
            return false;
        }
        return true;
    }
}
