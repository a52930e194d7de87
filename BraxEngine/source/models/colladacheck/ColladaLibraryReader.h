#pragma once

#include "ColladaFaults.h"
#include "ColladaImportCost.h"
#include "ColladaLibraries.h"

namespace BraxEngine
{
    // Reads a COLLADA element as the importer's reader does, library by
    // library in document order, into the libraries the importer would
    // hold, and notes where that reading itself would crash, abort or never
    // end. It reads the scenes and nodes itself and leaves the other
    // libraries to their own readers.
    class ColladaLibraryReader
    {
    public:
        // The document's size bounds the counts that size allocations: no
        // document holds more entries than it has bytes.
        ColladaLibraryReader(Collada::Libraries& libraries, ColladaFaults& faults, ColladaImportCost& cost,
                             std::size_t documentSize);

        void Read(pugi::xml_node collada);

    private:
        void ReadSceneLibrary(pugi::xml_node library);
        void ReadSceneNode(pugi::xml_node element, Collada::Node* node);
        void ReadScene(pugi::xml_node element);
        Collada::Node* NewNode();

        Collada::Libraries& libraries;
        ColladaFaults& faults;
        ColladaImportCost& cost;
        std::size_t documentSize;
    };
}
