#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How the fuzzer's bytes become a model file. The importer takes a different
// path for each kind of file, so the first byte of an input chooses the kind
// and the rest is the document. The seed generator (make_seeds.py) numbers the
// kinds the same way.
class ColladaFuzzInput
{
public:
    enum Packaging
    {
        PlainDocument,          // model.dae
        RawArchive,             // model.zae holding the bytes as they are
        StoredArchive,          // model.zae, the bytes stored as its only entry model.dae
        DeflatedArchive,        // the same, deflated
        StoredArchiveManifest,  // model.zae, manifest.xml naming the stored entry model.dae
        DeflatedArchiveManifest,// the same, deflated
        NoExtension,            // model, left to the importer's guess by content
        // Formats that give the input the whole scene: nodes, meshes and their
        // sharing, bones and keys, each field as it chooses.
        Assbin,                 // model.assbin, the importer's own binary format
        DirectX,                // model.x
        packagingCount
    };

    // Makes a private folder under TMPDIR (or /tmp) for the files of the
    // inputs; it is removed again at a normal exit.
    ColladaFuzzInput();
    ~ColladaFuzzInput();

    // Writes the input as its first byte chooses and returns the path the
    // engine is given; empty for an empty input.
    std::string Write(const std::uint8_t* data, std::size_t size);

    // Removes what the last Write left, so that no archive of one input is
    // read as part of the next.
    void Clear();

    static const char* Describe(Packaging packaging);

private:
    bool WriteArchive(const std::string& path, const std::uint8_t* data, std::size_t size, bool deflated,
                      bool withManifest);

    std::string folder;
    // Where the last input was written, under folder.
    std::string inputFolder;
    std::uint64_t inputs = 0;
};
