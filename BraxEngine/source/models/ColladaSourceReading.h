#pragma once

#include "ColladaLibraries.h"

namespace BraxEngine
{
    namespace ColladaSourceReading
    {
        // A <source> as the importer reads it: every data array and every
        // technique's accessor anywhere below it, each replacing what its id
        // held. The accessor is stored under the source's id.
        void ReadSource(pugi::xml_node source, Collada::Libraries& libraries);
    }
}
