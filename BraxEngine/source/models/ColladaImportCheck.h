#pragma once

#include <string>

namespace BraxEngine
{
    // Reads a COLLADA file before the importer does and refuses what would
    // crash, abort or hang the importer, which follows every reference
    // without a guard: elements nested deeper than the XML readers' limit,
    // node instances that reach themselves again or chain deeper than that
    // limit, controllers whose sources lead back to themselves, and skin
    // weight indices past the end of their sources. What the importer's XML
    // reader could read otherwise than this check (a NUL byte, a DOCTYPE, text
    // that is not well-formed) is refused too. Files that do not look like
    // COLLADA, and files that cannot be opened, are left to the importer.
    class ColladaImportCheck
    {
    public:
        // False, with the reason in error, when the file must not be imported.
        bool Accepts(const char* fileName);

        std::string error;

    private:
        bool AcceptsText(std::string& text);
    };
}
