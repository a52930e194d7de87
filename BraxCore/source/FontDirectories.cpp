/*
 * Finds the machine's font folders on the first request and keeps them for the rest of the
 * process. A static object frees the texts and the vector when statics are destroyed.
 */
#include <BraxCore/FontDirectories.h>

#include "FileSystem.h"

#include <cstdlib>

namespace BraxCore
{
    namespace
    {
        Vector<char*>* fontDirectories = nullptr;

        struct FontDirectoriesRelease
        {
            ~FontDirectoriesRelease()
            {
                if (fontDirectories == nullptr)
                    return;
                for (std::uint32_t index = 0; index < fontDirectories->count; ++index)
                    std::free((*fontDirectories)[index]);
                delete fontDirectories;
                fontDirectories = nullptr;
            }
        } fontDirectoriesRelease;
    }

    const Vector<char*>* GetFontDirectories()
    {
        // The search runs once; later calls return the same vector, even if it came back empty.
        if (fontDirectories == nullptr)
        {
            fontDirectories = new Vector<char*>();
            FileSystem::FindFontFolders(*fontDirectories);
        }
        return fontDirectories;
    }
}
