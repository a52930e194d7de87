/*
 * Decides from a file name alone whether the importer would pick its COLLADA reader. Readers are
 * built once from Assimp's importer list and hold each importer's extensions with a dot added,
 * plus a flag for the one that reads "dae". ForFile counts the readers whose extensions end the
 * name, ignoring case. Exactly one claim means ByName when it is the COLLADA reader and Never
 * otherwise, while no claim or several claims mean ByContents.
 */
#include "ColladaReaderChoice.h"

#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <strings.h>

namespace BraxEngine
{
    namespace ColladaReaderChoice
    {
        namespace
        {
            struct Reader
            {
                std::vector<std::string> endings;
                bool isCollada;
            };

            // The importer's readers never change while the process runs.
            const std::vector<Reader>& Readers()
            {
                // A function-local static is built once, on first use, and C++11 makes that
                // initialisation thread-safe.
                static const std::vector<Reader> readers = [] {
                    std::vector<Reader> found;
                    Assimp::Importer importer;
                    const size_t collada = importer.GetImporterIndex("dae");
                    for (size_t index = 0; index < importer.GetImporterCount(); ++index)
                    {
                        Reader reader{{}, index == collada};
                        std::istringstream extensions(importer.GetImporterInfo(index)->mFileExtensions);
                        std::string extension;
                        // A space-separated list such as "dae zae" gives the endings ".dae" and
                        // ".zae".
                        while (extensions >> extension)
                            reader.endings.push_back("." + extension);
                        found.push_back(reader);
                    }
                    return found;
                }();
                return readers;
            }

            bool Claims(const Reader& reader, const char* fileName, std::size_t length)
            {
                for (const std::string& ending : reader.endings)
                {
                    // The size check keeps the comparison inside the name, so "model.DAE" matches
                    // ".dae".
                    if (ending.size() <= length && strcasecmp(fileName + length - ending.size(), ending.c_str()) == 0)
                        return true;
                }
                return false;
            }
        }

        Choice ForFile(const char* fileName)
        {
            const std::size_t length = std::strlen(fileName);
            int claims = 0;
            bool colladaClaims = false;
            for (const Reader& reader : Readers())
            {
                if (Claims(reader, fileName, length))
                {
                    ++claims;
                    colladaClaims = colladaClaims || reader.isCollada;
                }
            }
            // When two readers both list an ending the name has, this gives ByContents rather than
            // either reader.
            if (claims != 1)
                return ByContents;
            return colladaClaims ? ByName : Never;
        }
    }
}
