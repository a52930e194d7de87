#pragma once

#include <cstdint>

struct FT_LibraryRec_;

namespace BraxType
{
    // The FreeType library handle shared by the cache and every font; null
    // until first needed, and again after the last counted font is gone.
    extern FT_LibraryRec_* FreeTypeLibrary;
    // Live fonts built from a request. Opening a file for the cache does not count.
    extern std::int32_t FreeTypeLibraryCount;

    // Creates the handle when there is none; false when FreeType cannot start.
    bool InitFreeTypeLibrary();
    // One more counted font.
    void AddFreeTypeLibraryUser();
    // One counted font fewer; the last one releases the handle.
    void RemoveFreeTypeLibraryUser();
}
