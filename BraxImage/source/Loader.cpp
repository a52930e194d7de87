/*
 * Chooses a loader by file extension and ties each loader to the absolute form of its file name.
 */
#include <BraxImage/Loader.h>

#include <BraxCore/IO.h>
#include <BraxCore/Strings.h>
#include <BraxImage/ImageLog.h>
#include <BraxImage/Loader_PNG.h>

#include <cstdlib>

namespace BraxImage
{
    Loader* Loader::Create(const char* fileName, bool flip)
    {
        // A null name becomes empty, which has no extension and is refused below.
        if (fileName == nullptr)
            fileName = "";
        const char* dot = BraxCore::IO::FindExtension(fileName);
        const char* extension = dot != nullptr ? dot + 1 : "";
        // The comparison ignores case, so photo.PNG is accepted.
        if (!BraxCore::Strings::EqualsIgnoreCase(extension, -1, "png", -1))
        {
            GetImageLog().Write("BraxImage - Failed to load image: %s. Unsupported file type.", fileName);
            return nullptr;
        }
        Loader* loader = new Loader_PNG(fileName);
        // Flip is set before Open, so every later read already uses it.
        loader->SetFlip(flip);
        if (!loader->Open())
        {
            GetImageLog().Write("BraxImage - Failed to open image file: %s", fileName);
            delete loader;
            return nullptr;
        }
        return loader;
    }

    Loader::Loader(const char* fileName) : absolutePath(BraxCore::IO::GetAbsolutePath(fileName))
    {
    }

    Loader::~Loader()
    {
        // Frees the path that GetAbsolutePath returned in the constructor.
        std::free(this->absolutePath);
    }
}
