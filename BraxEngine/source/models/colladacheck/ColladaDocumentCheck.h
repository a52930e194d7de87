#pragma once

#include <string>

namespace BraxEngine
{
    class ColladaArchive;
    class ColladaFaults;
    class ColladaImportCost;

    // Checks the document that the importer reads as COLLADA: parsed by the
    // importer's own XML parser from the text before the first NUL, read
    // the way its reader reads it, and built into a scene the way it builds
    // one. What that would cost is summed into the import's cost, and a
    // document past the budget of its file is refused.
    class ColladaDocumentCheck
    {
    public:
        // The archive the document came from, or null: the importer also
        // takes the images the document names from it.
        ColladaDocumentCheck(ColladaArchive* archive, ColladaImportCost& cost);

        // The first thing in the document that the importer would not
        // survive, or an empty text.
        std::string FindFault(const std::string& document);

    private:
        bool WithinBudget(std::string& fault) const;
        // The first fault, or else the budget's refusal, or an empty text.
        std::string Verdict(const ColladaFaults& faults) const;

        ColladaArchive* archive;
        ColladaImportCost& cost;
    };
}
