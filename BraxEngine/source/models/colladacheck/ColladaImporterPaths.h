#pragma once

#include <string>

namespace BraxEngine
{
    namespace ColladaImporterPaths
    {
        // The path the importer makes of a path written in a document (a
        // manifest's dae_root, an image's init_from): "file://" and the slash
        // before a drive letter dropped, every "%xy" followed by more text
        // decoded, the result cut at its first NUL. False when the importer
        // would stop on its own assertion instead: the text left to decode is
        // empty.
        bool Decode(const std::string& text, std::string& path);

        // The name under which the importer looks a path up in an archive:
        // '\' made '/', leading dots and slashes dropped, "dir/../" folded.
        // False when the importer would throw instead (a "/../" with no folder
        // before it), which makes its import fail cleanly.
        bool Simplify(std::string& path);

        // The importer's extension of a name: what follows its last '.', in
        // lower case; empty without a '.'.
        std::string Extension(const std::string& name);
    }
}
