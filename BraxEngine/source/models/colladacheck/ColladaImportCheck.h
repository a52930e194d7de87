#pragma once

#include <cstddef>
#include <string>

namespace BraxEngine
{
    // Reads a model file before the importer does and refuses what would
    // crash, abort or hang the importer, which follows every reference and
    // index of a COLLADA document without a guard and asserts its own
    // expectations in a build that keeps its assertions. The check reads the
    // file as the importer would: it takes the same document (a plain file,
    // or the entry of a zip archive that the importer picks), cut at the
    // first NUL and parsed by the same XML parser, and reads each value the
    // way the importer's reader does. A path that names something other than
    // a regular file is refused for every format, since the importer would
    // wait on a named pipe. Files that the importer does not read as COLLADA,
    // and files that it cannot open or read, are left to the importer, whose
    // own error reports them.
    class ColladaImportCheck
    {
    public:
        // False, with the reason in error, when the file must not be imported.
        bool Accepts(const char* fileName);

        std::string error;
        // What the check priced the import at, as far as it read the file:
        // for benchmarks and for choosing the budget.
        std::size_t pricedBytes = 0;
        std::size_t pricedSteps = 0;
    };
}
