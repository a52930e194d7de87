#pragma once

#include <BraxCore/Vector.h>

namespace BraxCore
{
    // The system's font folders that exist on this machine, most personal first:
    // the user's XDG data folder, ~/.fonts, each XDG data folder's "fonts" and
    // /usr/share/fonts. Fonts lie in sub-folders of these, so users walk them
    // recursively. The list is built on first use (from the main thread, during
    // loading) and lives until the process ends.
    const Vector<char*>* GetFontDirectories();
}
