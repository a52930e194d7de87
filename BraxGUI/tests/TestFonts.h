#pragma once

#include <BraxType/FontServer.h>

// Tests never depend on the fonts a machine happens to have: a server that
// scanned the system folders would match an element's empty family against
// whatever font has an empty family name there. These servers know only the
// DejaVu files that the project's dependencies install.
inline BraxType::FontServer& DejaVuTestFonts()
{
    static BraxType::FontServer fonts("gui-tests-fonts.cache");
    static bool loaded = fonts.cache.LoadDirectory("/usr/share/fonts/truetype/dejavu");
    (void)loaded;
    return fonts;
}
