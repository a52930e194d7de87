#pragma once

#include <BraxType/FontServer.h>

// The benchmarks' GUI servers know only the DejaVu files that the project's
// dependencies install, so that their figures do not depend on the fonts a
// machine happens to have.
inline BraxType::FontServer& BenchFonts()
{
    static BraxType::FontServer fonts("gui-bench-fonts.cache");
    static bool loaded = fonts.cache.LoadDirectory("/usr/share/fonts/truetype/dejavu");
    (void)loaded;
    return fonts;
}
