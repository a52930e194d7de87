#pragma once

namespace BraxEngine
{
    namespace ColladaReaderChoice
    {
        enum Choice
        {
            Never,        // another reader alone claims the name
            ByName,       // the COLLADA reader alone claims the name and reads the file at once
            ByContents,   // several readers or none claim the name: each one looks inside in turn
        };

        // How the importer's choice of a reader for a file of this name can fall
        // on its COLLADA reader: by the readers' own lists of the name endings
        // they claim, compared without case.
        Choice ForFile(const char* fileName);
    }
}
