#pragma once

#include <pugixml.hpp>

#include <cstddef>

namespace BraxEngine
{
    namespace ColladaReaderSteps
    {
        struct Estimate
        {
            std::size_t steps;
            std::size_t allowed;
        };

        // The steps the importer's reader takes over a COLLADA element, where
        // it walks the same elements again and again: every source, accessor,
        // primitive, texture colour and sampler technique is walked whole, and
        // every data array parsed, once for each enclosing element that walks
        // it; a <targets> walks all its later siblings, and an asset field's
        // name loses its underscores one at a time. Nesting these makes its
        // time grow with a power of the document's size. Counted without
        // making those walks, and stopping once past what is allowed: a few
        // steps for every node, and a bound on the rest.
        Estimate Count(pugi::xml_node collada, std::size_t bound);

        // Whether the element is one of the primitives a mesh holds.
        bool IsPrimitive(pugi::xml_node element);
    }
}
