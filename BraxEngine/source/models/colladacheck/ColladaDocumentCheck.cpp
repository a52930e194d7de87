#include "ColladaDocumentCheck.h"

#include "ColladaAnimationCheck.h"
#include "ColladaArchive.h"
#include "ColladaCostWeights.h"
#include "ColladaFaults.h"
#include "ColladaImportCost.h"
#include "ColladaLibraries.h"
#include "ColladaLibraryReader.h"
#include "ColladaLimits.h"
#include "ColladaMaterialCheck.h"
#include "ColladaReaderSteps.h"
#include "ColladaSceneCheck.h"

#include <BraxCore/XMLNesting.h>

#include <pugixml.hpp>

namespace BraxEngine
{
    namespace
    {
        // How deep elements that hold something nest, without recursion:
        // the importer's reader recurses once per level, the check must not.
        // An empty element, which holds nothing to recurse into, adds no level.
        int DeepestElement(const pugi::xml_node& document)
        {
            int deepest = 0, depth = 0;
            pugi::xml_node node = document.first_child();
            while (node)
            {
                if (node.type() == pugi::node_element && node.first_child() && depth + 1 > deepest)
                    deepest = depth + 1;
                if (node.first_child())
                {
                    node = node.first_child();
                    ++depth;
                    continue;
                }
                while (node != document && !node.next_sibling())
                {
                    node = node.parent();
                    --depth;
                }
                if (node == document)
                    break;
                node = node.next_sibling();
            }
            return deepest;
        }
    }

    ColladaDocumentCheck::ColladaDocumentCheck(ColladaArchive* archive, ColladaImportCost& cost) : archive(archive), cost(cost)
    {
    }

    bool ColladaDocumentCheck::WithinBudget(std::string& fault) const
    {
        return this->cost.WithinBudget(fault);
    }

    std::string ColladaDocumentCheck::Verdict(const ColladaFaults& faults) const
    {
        if (!faults.First().empty())
            return faults.First();
        // Where the importer throws, what it spent until then it has spent.
        std::string overBudget;
        return WithinBudget(overBudget) ? std::string() : overBudget;
    }

    std::string ColladaDocumentCheck::FindFault(const std::string& document)
    {
        // The importer parses the text up to its first NUL; text that its
        // parser rejects, or that holds no COLLADA element, it reports itself.
        pugi::xml_document parsed;
        if (!parsed.load_string(document.c_str(), pugi::parse_full))
            return std::string();
        if (DeepestElement(parsed) > BraxCore::XML::deepestNesting)
            return "Elements are nested deeper than " + std::to_string(BraxCore::XML::deepestNesting) + " levels.";
        pugi::xml_node collada = parsed.child("COLLADA");
        if (!collada)
            return std::string();

        const ColladaReaderSteps::Estimate steps = ColladaReaderSteps::Count(collada, ColladaLimits::readerSteps);
        if (steps.steps > steps.allowed)
            return "Nested elements would make the importer's reader take more than " + std::to_string(steps.allowed) + " steps.";
        Collada::Libraries libraries;
        ColladaFaults faults;
        ColladaLibraryReader(libraries, faults, this->cost, document.size()).Read(collada);
        if (!faults.Any() && this->archive != nullptr)
        {
            // The importer unpacks every image it names from the archive, each
            // time an image names it; the check reads each entry once.
            for (const auto& image : libraries.images)
            {
                std::size_t size = 0;
                if (!image.second.hasData && this->archive->EntrySize(image.second.fileName, size))
                    this->cost.AddItems(size, ColladaCostWeights::unpackedBytes, ColladaCostWeights::unpackedSteps);
            }
            std::string fault;
            if (!WithinBudget(fault))
                return fault;
            for (const auto& image : libraries.images)
            {
                const ColladaArchive::Extraction extraction =
                    image.second.hasData ? ColladaArchive::Missing : this->archive->Verify(image.second.fileName);
                if (extraction == ColladaArchive::FailsCRC || extraction == ColladaArchive::TooLarge)
                    faults.Add(ColladaArchive::Describe(image.second.fileName, extraction));
            }
        }
        if (faults.Any())
            return Verdict(faults);
        std::string overBudget;
        if (!WithinBudget(overBudget))
            return overBudget;
        ColladaSceneCheck scene(libraries, faults, this->cost);
        scene.Check();
        if (!faults.Any())
            ColladaMaterialCheck::Check(libraries, faults);
        if (!faults.Any())
            ColladaAnimationCheck::Check(libraries, scene.AnimatedNodes(), {scene.BuiltNodes(), scene.TreeNodes()}, faults,
                                         this->cost);
        return Verdict(faults);
    }
}
