/*
 * Reproduces how the importer turns a path written in a document into the name it opens or looks
 * up in an archive. Decode cuts the text and strips the scheme and drive slash before decoding
 * escapes. Simplify normalises separators and folds parent references. Extension gives the
 * lower-case suffix. The functions share no state.
 */
#include "ColladaImporterPaths.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace BraxEngine
{
    namespace ColladaImporterPaths
    {
        namespace
        {
            // The importer holds such paths in a fixed text of 1024 bytes.
            const std::size_t longestPath = 1023;

            // Hex digits up to the first other character, as the importer reads them.
            unsigned int ReadHex(const char* digits)
            {
                // Adds digits until the first non-hex character; Decode passes a NUL-ended pair,
                // so at most two are read.
                unsigned int value = 0;
                for (;; ++digits)
                {
                    const char digit = *digits;
                    if (digit >= '0' && digit <= '9')
                        value = (value << 4u) + static_cast<unsigned int>(digit - '0');
                    else if (digit >= 'A' && digit <= 'F')
                        value = (value << 4u) + static_cast<unsigned int>(digit - 'A') + 10;
                    else if (digit >= 'a' && digit <= 'f')
                        value = (value << 4u) + static_cast<unsigned int>(digit - 'a') + 10;
                    else
                        return value;
                }
            }
        }

        bool Decode(const std::string& text, std::string& path)
        {
            // strlen stops at the first NUL, so "a\0b" becomes "a"; longer text is cut to 1023
            // bytes.
            std::string source(text.c_str(), std::min(std::strlen(text.c_str()), longestPath));
            if (source.compare(0, 7, "file://") == 0)
                source.erase(0, 7);
            // "/C:/x" loses its leading slash and becomes "C:/x".
            if (source.size() >= 3 && source[0] == '/' && std::isalpha(static_cast<unsigned char>(source[1])) &&
                source[2] == ':')
                source.erase(0, 1);
            if (source.empty())
                return false;
            std::string decoded;
            for (std::size_t at = 0; at < source.size();)
            {
                // Only a '%' with more text after its two digits is decoded.
                if (source[at] == '%' && at + 3 < source.size())
                {
                    // "a%20b" becomes "a b", while a trailing "a%20" stays as written. A non-hex
                    // first digit ends ReadHex at once, so "%g1x" yields the byte 0.
                    const char digits[3] = {source[at + 1], source[at + 2], '\0'};
                    decoded += static_cast<char>(ReadHex(digits) & 0xFF);
                    at += 3;
                }
                else
                    decoded += source[at++];
            }
            // Assigning through c_str cuts the path at a NUL that came from decoding.
            path.assign(decoded.c_str());
            return true;
        }

        bool Simplify(std::string& path)
        {
            std::replace(path.begin(), path.end(), '\\', '/');
            // "./../a" becomes "a"; a path of only dots and slashes gives npos, and erasing to
            // npos empties it.
            const std::size_t start = path.find_first_not_of("./");
            if (start != 0)
                path.erase(0, start);
            for (std::size_t up = path.find("/../"); up != std::string::npos; up = path.find("/../"))
            {
                // up is never 0, because leading slashes are gone; searching from up - 1 skips the
                // slash that opens "/../".
                const std::size_t folder = path.rfind('/', up - 1);
                if (folder == std::string::npos)
                    return false;
                // Removes "/b/.." from "a/b/../c", leaving "a/c"; the loop searches again each
                // time, so "a/b/c/../../d" folds twice to "a/d".
                path.erase(folder, up + 3 - folder);
            }
            return true;
        }

        std::string Extension(const std::string& name)
        {
            // Takes the last dot anywhere in the name, so "model.DAE" gives "dae" and
            // "dir.v2/model" gives "v2/model".
            const std::size_t dot = name.find_last_of('.');
            if (dot == std::string::npos)
                return std::string();
            std::string extension = name.substr(dot + 1);
            for (char& character : extension)
                character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
            return extension;
        }
    }
}
