#pragma once

#include "ColladaFaults.h"
#include "ColladaImportCost.h"
#include "ColladaLibraries.h"

namespace BraxEngine
{
    namespace ColladaSourceReading
    {
        // A <source> as the importer reads it: every data array and every
        // technique's accessor anywhere below it, each replacing what its id
        // held. The accessor is stored under the source's id. A name array
        // that would make the importer read names without end is a fault.
        // Every array is priced by the count that sizes the importer's copy.
        void ReadSource(pugi::xml_node source, Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost);
    }
}
