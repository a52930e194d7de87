/*
 * Keeps one process-wide FreeType library handle and a user count beside it. InitFreeTypeLibrary
 * creates the handle once and leaves the count alone. Users are counted separately, and removing
 * the last user releases the handle, so a later InitFreeTypeLibrary creates a fresh one.
 */
#include <BraxType/FreeTypeLibrary.h>

#include <BraxCore/ErrorHandler.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace BraxType
{
    FT_LibraryRec_* FreeTypeLibrary = nullptr;
    std::int32_t FreeTypeLibraryCount = 0;

    bool InitFreeTypeLibrary()
    {
        if (FreeTypeLibrary != nullptr)
            return true;
        FT_Library library = nullptr;
        FT_Error error = FT_Init_FreeType(&library);
        if (error != 0)
        {
            BraxCore::PostError("BraxType::InitFreeTypeLibrary() - FT_Init_FreeType: Error Code: %d", error);
            return false;
        }
        FreeTypeLibrary = library;
        return true;
    }

    void AddFreeTypeLibraryUser()
    {
        ++FreeTypeLibraryCount;
    }

    void RemoveFreeTypeLibraryUser()
    {
        --FreeTypeLibraryCount;
        if (FreeTypeLibraryCount <= 0 && FreeTypeLibrary != nullptr)
        {
            FT_Done_FreeType(FreeTypeLibrary);
            FreeTypeLibrary = nullptr;
            FreeTypeLibraryCount = 0;
        }
    }
}
