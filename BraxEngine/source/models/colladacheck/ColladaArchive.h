#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace BraxEngine
{
    // A zip archive as the importer sees it: its entries by simplified name
    // (empty entries left out, the first of a name kept, names sorted byte by
    // byte), each extracted as the importer extracts it. The importer asserts
    // that every entry it has read to its end passes its CRC, so an entry
    // that fails it would stop the game.
    class ColladaArchive
    {
    public:
        enum Extraction
        {
            Extracted,
            Missing,    // no such entry, or one the importer cannot read whole: a clean failure
            FailsCRC,   // the importer's assertion would stop the process
            TooLarge,   // it unpacks to more than the importer could hold
        };

        ColladaArchive();
        ~ColladaArchive();
        ColladaArchive(const ColladaArchive&) = delete;
        ColladaArchive& operator=(const ColladaArchive&) = delete;

        // False when the file is no zip archive.
        bool Open(const char* fileName);

        // The entry that the importer reads as the document: the one that the
        // manifest's first dae_root names, or without a manifest the first
        // ".dae" entry. Empty when there is none, which the importer reports
        // cleanly. False, with the reason in fault, when looking for it would
        // crash the importer.
        bool FindDocument(std::string& name, std::string& fault);

        // The entry's bytes as the importer reads them, looked up by a name
        // that the importer simplifies first.
        Extraction Extract(const std::string& name, std::string& bytes);

        // What extracting the entry would give, read as a stream, never held
        // whole, and each entry read at most once however often it is asked for.
        Extraction Verify(const std::string& name);

        // The size that the archive's directory gives the entry, which the
        // importer unpacks whole; false when there is no such entry.
        bool EntrySize(const std::string& name, std::size_t& size);

        // Why an extraction that fails or unpacks too much is refused.
        static std::string Describe(const std::string& name, Extraction extraction);

    private:
        struct Entry
        {
            unsigned long position;
            unsigned long number;
            unsigned long size;
        };

        void MapEntries();
        const Entry* Find(const std::string& name);
        Extraction Read(const Entry& entry, std::string* bytes);

        void* archive;
        bool mapped;
        // The importer's names throw when one of them cannot be simplified;
        // its import then ends cleanly.
        bool unmappable;
        std::map<std::string, Entry> entries;
        std::map<std::string, Extraction> verified;
    };
}
