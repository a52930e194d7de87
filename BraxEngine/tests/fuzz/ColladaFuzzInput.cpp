/*
 * Turns one fuzzer input into a model file on disk. The first byte chooses a Packaging, and the
 * remaining bytes are written either as a plain file or as an entry in a zip archive built with
 * minizip. The constructor makes a private temporary folder. Each Write clears the previous
 * input's subfolder, makes a new numbered one and writes the file into it; the destructor clears
 * the last input and removes the folder. Any failure to make a folder or file aborts the process.
 */
#include "ColladaFuzzInput.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Every file name that a Write can produce; Clear unlinks each of them, whichever packaging
    // was used.
    const char* const fileNames[] = {"model.dae", "model.zae", "model", "model.assbin", "model.x"};

    // The importer reads <dae_root> wherever it stands in the manifest.
    const char manifest[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<dae_root>model.dae</dae_root>\n";

    bool WriteFile(const std::string& path, const void* data, std::size_t size)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        // The file is closed even when the write came up short, and both steps must succeed.
        const bool written = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }

    bool AddEntry(zipFile archive, const char* name, const void* data, std::size_t size, bool deflated)
    {
        zip_fileinfo info;
        // The zeroed info gives the entry no timestamp or attributes.
        std::memset(&info, 0, sizeof(info));
        // Method 0 with Z_NO_COMPRESSION stores the bytes as they are; Z_DEFLATED uses
        // Z_BEST_SPEED, so deflated inputs stay cheap to write.
        if (zipOpenNewFileInZip64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, deflated ? Z_DEFLATED : 0,
                                  deflated ? Z_BEST_SPEED : Z_NO_COMPRESSION, 0) != ZIP_OK)
            return false;
        const bool written = zipWriteInFileInZip(archive, data, static_cast<unsigned>(size)) == ZIP_OK;
        // The entry is closed even after a failed write, so the archive can still be closed.
        return zipCloseFileInZip(archive) == ZIP_OK && written;
    }

    // Nothing can be fuzzed without the folder: stop at once rather than
    // report every input as a finding.
    [[noreturn]] void Fail(const char* operation, const std::string& path)
    {
        std::fprintf(stderr, "ColladaFuzzInput: %s %s failed.\n", operation, path.c_str());
        std::abort();
    }
}

ColladaFuzzInput::ColladaFuzzInput()
{
    const char* temporary = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(temporary != nullptr && temporary[0] != '\0' ? temporary : "/tmp") +
                          "/model-fuzz-XXXXXX";
    // mkdtemp replaces XXXXXX in place, so afterwards pattern holds the real folder name;
    // &pattern[0] gives it a writable buffer.
    if (mkdtemp(&pattern[0]) == nullptr)
        Fail("mkdtemp", pattern);
    this->folder = pattern;
}

ColladaFuzzInput::~ColladaFuzzInput()
{
    Clear();
    // rmdir removes only an empty folder; Clear has just emptied and removed the last input's
    // subfolder.
    rmdir(this->folder.c_str());
}

std::string ColladaFuzzInput::Write(const std::uint8_t* data, std::size_t size)
{
    Clear();
    // An empty input has no byte to choose a packaging from, so it returns an empty path without
    // making a folder.
    if (size == 0)
        return std::string();
    // A folder of its own for each input: the engine remembers a refused file
    // by its name while the file looks unchanged, and two inputs of one size
    // written within the file system's time resolution would look alike.
    this->inputFolder = this->folder + "/" + std::to_string(++this->inputs);
    // Mode 0700 limits the subfolder to the fuzzer's own user.
    if (mkdir(this->inputFolder.c_str(), 0700) != 0)
        Fail("making", this->inputFolder);
    // There are nine kinds, so the modulo maps every byte onto one of them; for example, byte 12
    // gives 12 % 9 = 3, DeflatedArchive.
    const Packaging packaging = static_cast<Packaging>(data[0] % packagingCount);
    // The choosing byte is dropped; what remains can be empty and is then written as an empty
    // file.
    ++data;
    --size;
    std::string path;
    switch (packaging)
    {
    case PlainDocument:
        path = this->inputFolder + "/model.dae";
        if (!WriteFile(path, data, size))
            Fail("writing", path);
        break;
    case RawArchive:
        path = this->inputFolder + "/model.zae";
        if (!WriteFile(path, data, size))
            Fail("writing", path);
        break;
    case StoredArchive:
    case DeflatedArchive:
    case StoredArchiveManifest:
    case DeflatedArchiveManifest:
        path = this->inputFolder + "/model.zae";
        if (!WriteArchive(path, data, size, packaging == DeflatedArchive || packaging == DeflatedArchiveManifest,
                          packaging == StoredArchiveManifest || packaging == DeflatedArchiveManifest))
            Fail("archiving", path);
        break;
    case Assbin:
        path = this->inputFolder + "/model.assbin";
        if (!WriteFile(path, data, size))
            Fail("writing", path);
        break;
    case DirectX:
        path = this->inputFolder + "/model.x";
        if (!WriteFile(path, data, size))
            Fail("writing", path);
        break;
    case NoExtension:
    // Modulo never yields packagingCount; the case is listed so that the switch names every
    // enumerator.
    case packagingCount:
        path = this->inputFolder + "/model";
        if (!WriteFile(path, data, size))
            Fail("writing", path);
        break;
    }
    return path;
}

void ColladaFuzzInput::Clear()
{
    if (this->inputFolder.empty())
        return;
    // Names the last input did not use simply fail to unlink, which is harmless here.
    for (const char* name : fileNames)
        unlink((this->inputFolder + "/" + name).c_str());
    rmdir(this->inputFolder.c_str());
    // Clearing the path makes a second Clear, for example the one in the destructor after Write,
    // do nothing.
    this->inputFolder.clear();
}

const char* ColladaFuzzInput::Describe(Packaging packaging)
{
    switch (packaging)
    {
    case PlainDocument:
        return "the document as model.dae";
    case RawArchive:
        return "the bytes as model.zae";
    case StoredArchive:
        return "the document stored as model.dae in model.zae";
    case DeflatedArchive:
        return "the document deflated as model.dae in model.zae";
    case StoredArchiveManifest:
        return "the document stored as model.dae in model.zae, with a manifest naming it";
    case DeflatedArchiveManifest:
        return "the document deflated as model.dae in model.zae, with a manifest naming it";
    case Assbin:
        return "the bytes as model.assbin";
    case DirectX:
        return "the bytes as model.x";
    case NoExtension:
    // Falls through to the return below, which describes both NoExtension and packagingCount.
    case packagingCount:
        break;
    }
    return "the document as model, without an extension";
}

bool ColladaFuzzInput::WriteArchive(const std::string& path, const std::uint8_t* data, std::size_t size,
                                    bool deflated, bool withManifest)
{
    // APPEND_STATUS_CREATE starts a new archive at path.
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr)
        return false;
    bool written = true;
    // The manifest goes in first and uses the same compression as the document entry.
    if (withManifest)
        written = AddEntry(archive, "manifest.xml", manifest, std::strlen(manifest), deflated);
    // The && skips the document entry if the manifest failed, but zipClose below still runs.
    written = written && AddEntry(archive, "model.dae", data, size, deflated);
    return zipClose(archive, nullptr) == ZIP_OK && written;
}
