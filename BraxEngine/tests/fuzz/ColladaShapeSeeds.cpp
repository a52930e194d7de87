// Writes the shapes whose import cost grows with a count, at sizes the
// fuzzer takes, so that its mutations start from the files the worker's
// bounds are about: a count nudged up must end in the bound, not in an
// import that runs past it.
//
//   collada_shape_seeds FOLDER

#include "ColladaShapes.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: collada_shape_seeds FOLDER\n");
        return 2;
    }
    using namespace ColladaShapes;
    const std::pair<const char*, std::string> shapes[] = {
        {"weight-counts", SkinsOfWeightCounts(4, 65536)},
        {"form-feed-names", SkinsOfFormFeedNames(4, 1000)},
        {"one-vertex-counts", SkinsOfOneVertexCount(4, 1000, true)},
        {"many-bindings", GeometryBoundManyTimes(10, 200)},
        {"many-texcoords", TexCoordInputsSharingAnOffset(10, 200)},
        {"images-of-one-entry", ImagesOfOneEntry(4, "zeros.png")},
        {"long-channel", OneChannelOfManyKeys(2000)},
        {"channels-sharing-a-source", ChannelsSharingASource(10, 200)},
        {"flat-nodes-and-animations", FlatNodesAndAnimations(200, 4)},
    };
    for (const auto& shape : shapes)
    {
        const std::string path = std::string(argv[1]) + "/" + shape.first + ".dae";
        std::ofstream out(path, std::ios::binary);
        out << shape.second;
        if (!out)
        {
            std::fprintf(stderr, "collada_shape_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
