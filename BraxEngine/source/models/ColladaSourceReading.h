#pragma once

#include "ColladaFaults.h"
#include "ColladaLibraries.h"

namespace BraxEngine
{
    namespace ColladaSourceReading
    {
        // A <source> as the importer reads it: every data array and every
        // technique's accessor anywhere below it, each replacing what its id
        // held. The accessor is stored under the source's id. A name array
        // that would make the importer read names without end is a fault.
        void ReadSource(pugi::xml_node source, Collada::Libraries& libraries, ColladaFaults& faults);
    }
}
