#pragma once

#include <cstddef>

namespace BraxEngine
{
    // What the importer and the engine spend on each thing they make or walk,
    // in bytes and in steps of about a nanosecond, measured on the importer's
    // release build. They price what a document asks for; the budget in
    // ColladaLimits says how much a file of its size may ask.
    namespace ColladaCostWeights
    {
        // The document: the text, its parsed tree and the reader's copies of
        // element texts.
        const std::size_t documentBytesPerByte = 4;
        const std::size_t documentStepsPerByte = 30;

        // A value of a number array, and a name of a name array (a string).
        const std::size_t numberBytes = 4;
        const std::size_t numberSteps = 10;
        const std::size_t nameBytes = 32;
        const std::size_t nameSteps = 30;

        // A skin's weight count for a vertex, and a (joint, weight) pair,
        // each sized by a count; the loader sizes a start for every counted
        // vertex again for every mesh it makes of the skin.
        const std::size_t weightCountBytes = 8;
        const std::size_t weightCountSteps = 10;
        const std::size_t weightStartSteps = 25;
        // A joint's list of weights that the loader sizes for every mesh and
        // frees after it.
        const std::size_t jointListSteps = 5;
        const std::size_t weightPairBytes = 16;
        const std::size_t weightPairSteps = 4;

        // A corner's value that a primitive's input appends to the mesh.
        const std::size_t cornerValueSteps = 200;

        // A vertex of a mesh the loader makes, through the post-processing
        // steps; and a vertex of the engine's vertex array for every node
        // that draws the mesh, with its tangents.
        const std::size_t createdVertexBytes = 64;
        const std::size_t createdVertexSteps = 250;
        const std::size_t engineVertexBytes = 64;
        const std::size_t engineVertexSteps = 100;

        // A node the loader builds, and a node visited by a search by name.
        const std::size_t builtNodeBytes = 1200;
        const std::size_t builtNodeSteps = 5000;
        const std::size_t searchedNodeSteps = 15;

        // An animation channel compared with a node, a key compared while
        // the loader looks for the key at a time, and a key it makes (with
        // the engine's copies of it).
        const std::size_t channelMatchSteps = 30;
        const std::size_t keyScanSteps = 2;
        const std::size_t madeKeyBytes = 400;
        const std::size_t madeKeySteps = 300;
        // A pair of animations the loader compares when it merges those of
        // a single channel.
        const std::size_t animationPairSteps = 1;

        // A byte of an archive entry that the loader unpacks.
        const std::size_t unpackedBytes = 2;
        const std::size_t unpackedSteps = 17;
    }
}
