#pragma once

#include "ColladaFaults.h"
#include "ColladaImportCost.h"
#include "ColladaLibraries.h"

namespace BraxEngine
{
    // Reads <library_controllers> as the importer does: every element below a
    // controller, the last skin or morph, joints or weights read winning, and
    // the weights' counts and indices read as the importer's numbers, priced
    // by the counts that size them and never copied. Then
    // follows each controller to the mesh it deforms, as the importer does.
    class ColladaControllerReader
    {
    public:
        // The document's size bounds the counts that size allocations: no
        // document holds more entries than it has bytes.
        ColladaControllerReader(Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost,
                                std::size_t documentSize);

        void ReadLibrary(pugi::xml_node library);
        void PostProcess();

    private:
        void ReadController(pugi::xml_node element, Collada::Controller& controller, const std::string& id);
        void ReadControllerWeights(pugi::xml_node element, Collada::Controller& controller, const std::string& id);

        Collada::Libraries& libraries;
        ColladaFaults& faults;
        ColladaImportCost& cost;
        std::size_t documentSize;
    };
}
