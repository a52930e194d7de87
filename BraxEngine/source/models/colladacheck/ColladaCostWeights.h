#pragma once

#include <cstddef>

namespace BraxEngine
{
    // What the importer and the engine spend on each thing they make or walk,
    // in bytes and in steps of about a nanosecond, measured on Debian's build
    // of the importer by importing files that make one thing many times. They
    // price what a document asks for; the budget in ColladaLimits says how
    // much a file of its size may ask.
    namespace ColladaCostWeights
    {
        // Every byte the importer allocates it also touches, and fresh memory
        // comes slowly from the system: 2.6 GB took 20 s to fill alone.
        const std::size_t touchedByteSteps = 3;

        // The document: the text, its parsed tree and the reader's copies of
        // element texts.
        const std::size_t documentBytesPerByte = 4;
        const std::size_t documentStepsPerByte = 30;

        // A value of a number array, and a name of a name array (a string):
        // 40 arrays of 2 million empty names took 2.5 GB and 13 s.
        const std::size_t numberBytes = 4;
        const std::size_t numberSteps = 10;
        const std::size_t nameBytes = 32;
        const std::size_t nameSteps = 30;

        // A skin's weight count for a vertex, sized by a count, and the start
        // that the loader sizes for every counted vertex again for every mesh
        // it makes of the skin: 42 million counts took 350 MB and 1.4 s.
        const std::size_t weightCountBytes = 8;
        const std::size_t weightCountSteps = 10;
        const std::size_t weightStartSteps = 25;
        // A (joint, weight) pair, sized by the sum of the counts.
        const std::size_t weightPairBytes = 16;
        const std::size_t weightPairSteps = 4;
        // A joint's list of weights that the loader sizes for every mesh and
        // frees after it.
        const std::size_t jointListSteps = 5;

        // A corner's value that a primitive's input appends to the mesh:
        // 120 million took 28 s.
        const std::size_t cornerValueSteps = 200;

        // A vertex of a mesh the loader makes, through the post-processing
        // steps; and a vertex of the engine's vertex array for every node
        // that draws the mesh, with its tangents: a geometry of 15,000
        // corners bound 1,000 times took 890 MB and 5 s.
        const std::size_t createdVertexBytes = 64;
        const std::size_t createdVertexSteps = 250;
        const std::size_t engineVertexBytes = 64;
        const std::size_t engineVertexSteps = 100;

        // A node the loader builds, and a node visited by a search by name:
        // 20,000 nodes searched for in 20,000 by 4 animations took 19 s.
        const std::size_t builtNodeBytes = 1200;
        const std::size_t builtNodeSteps = 5000;
        const std::size_t searchedNodeSteps = 15;

        // An animation channel compared with a node, a key compared while
        // the loader looks for the key at a time (a channel of 80,000 keys
        // took 8 s), and a key it makes, with the engine's copies of it.
        const std::size_t channelMatchSteps = 30;
        const std::size_t keyScanSteps = 2;
        const std::size_t madeKeyBytes = 400;
        const std::size_t madeKeySteps = 300;
        // A pair of animations the loader compares when it merges those of
        // a single channel.
        const std::size_t animationPairSteps = 1;

        // A byte of an archive entry that the loader unpacks: 1.2 GB took
        // 1.5 GB and 20 s.
        const std::size_t unpackedBytes = 2;
        const std::size_t unpackedSteps = 17;
    }
}
