#pragma once

#include <cstddef>

namespace BraxEngine
{
    // Bounds on what the importer would make of a small file: past them its
    // time and memory run away, the game stalls for long seconds and then
    // dies of exhausted memory. Each lies far above what real models use and
    // far below where the importer's memory runs out.
    namespace ColladaLimits
    {
        // Nodes the importer builds for the scene, counting each node as
        // often as instances repeat it: a hundred thousand nodes take it
        // about 120 MB and a fraction of a second; a million 1.2 GB and
        // several seconds.
        const std::size_t builtNodes = 100000;

        // Channels and ids the importer copies while it expands animation
        // clips: a few hundred bytes each.
        const std::size_t expandedEntries = 1u << 21;

        // Vertices the importer copies into the meshes it makes, counting a
        // geometry again for every material it is bound to: a few dozen
        // bytes each.
        const std::size_t createdVertices = 1u << 24;

        // Keys the importer makes for animated nodes, counting a node as
        // often as it is built and a key once for every channel that has
        // it: about 140 bytes each.
        const std::size_t animationKeys = 1u << 23;

        // Steps of the importer's reader over elements it walks again and
        // again; it takes some 20 to 50 ns a step.
        const std::size_t readerSteps = std::size_t(1) << 26;

        // Bytes of an archive's entry that the importer unpacks whole into
        // memory before it parses them.
        const std::size_t archivedEntry = std::size_t(512) << 20;

        // An allocation that a count in the document sizes, beyond what the
        // document could describe, is refused past this many bytes.
        const std::size_t sizedAllocation = std::size_t(64) << 20;

        // The budget of a whole import: a fixed part, and a part for every
        // byte of the file that the user gave. A file of a megabyte may make
        // the importer take about 320 MB and two seconds; real models cost
        // far less than their budget, since their cost grows with their size.
        const std::size_t budgetBytes = std::size_t(256) << 20;
        const std::size_t budgetBytesPerFileByte = 64;
        const std::size_t budgetSteps = 1000000000;
        const std::size_t budgetStepsPerFileByte = 1000;
    }
}
