#include "SceneBlob.h"

#include <assimp/types.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        // The format's layout as the importer writes it: a header of fixed
        // size, then the scene's chunk, whose seven counts precede the root
        // node's chunk. A chunk is its kind and the size of what follows,
        // each 4 bytes; a node's chunk holds its name (length, then bytes),
        // its transformation, its counts of children, meshes and metadata,
        // its mesh indices, then its children's chunks, then its metadata.
        const char signature[] = "ASSIMP.binary-dump.";
        const std::uint64_t shortenedAt = 60;
        const std::uint64_t compressedAt = 62;
        const std::uint64_t headerSize = 512;
        const std::uint32_t sceneChunk = 0x1239;
        const std::uint32_t nodeChunk = 0x123c;
        const std::uint64_t sceneCounts = 7 * 4;
        const std::uint64_t transformation = 16 * 4;

        class Reader
        {
        public:
            Reader(const char* data, std::size_t size) : data(data), size(size) {}

            bool Word(std::uint64_t at, std::uint32_t& value) const
            {
                if (at + 4 > this->size)
                    return false;
                std::memcpy(&value, this->data + at, 4);
                return true;
            }

            bool Half(std::uint64_t at, std::uint16_t& value) const
            {
                if (at + 2 > this->size)
                    return false;
                std::memcpy(&value, this->data + at, 2);
                return true;
            }

            // A chunk of the kind at `at`, ending no later than limit: where it ends.
            bool Chunk(std::uint64_t at, std::uint32_t kind, std::uint64_t limit, std::uint64_t& end) const
            {
                std::uint32_t found, length;
                if (!Word(at, found) || !Word(at + 4, length) || found != kind)
                    return false;
                end = at + 8 + length;
                return end <= limit;
            }

            const char* data;
            std::size_t size;
        };

        // A node whose children are being walked.
        struct OpenNode
        {
            std::uint64_t end;
            std::uint32_t childrenLeft;
        };

        // Opens the node chunk at `at` within limit: the cursor moves to its first child.
        bool Enter(const Reader& reader, std::uint64_t at, std::uint64_t limit, std::vector<OpenNode>& open,
                   std::uint64_t& cursor)
        {
            std::uint64_t end;
            std::uint32_t nameLength, children, meshes;
            if (!reader.Chunk(at, nodeChunk, limit, end) || !reader.Word(at + 8, nameLength) || nameLength >= MAXLEN)
                return false;
            const std::uint64_t counts = at + 12 + nameLength + transformation;
            if (!reader.Word(counts, children) || !reader.Word(counts + 4, meshes))
                return false;
            cursor = counts + 12 + 4ull * meshes;
            if (cursor > end)
                return false;
            open.push_back({end, children});
            return true;
        }
    }

    bool SceneBlob::NodeDepth(const char* data, std::size_t size, unsigned int& depth)
    {
        const Reader reader(data, size);
        std::uint16_t shortened, compressed;
        std::uint64_t sceneEnd, cursor;
        if (size < headerSize || std::memcmp(data, signature, sizeof(signature) - 1) != 0 ||
            !reader.Half(shortenedAt, shortened) || !reader.Half(compressedAt, compressed) || shortened != 0 ||
            compressed != 0 || !reader.Chunk(headerSize, sceneChunk, size, sceneEnd))
            return false;
        std::vector<OpenNode> open;
        if (!Enter(reader, headerSize + 8 + sceneCounts, sceneEnd, open, cursor))
            return false;
        std::size_t deepest = 1;
        while (!open.empty())
        {
            OpenNode& node = open.back();
            if (node.childrenLeft == 0)
            {
                // What is left of the node is its metadata.
                cursor = node.end;
                open.pop_back();
                continue;
            }
            --node.childrenLeft;
            if (!Enter(reader, cursor, node.end, open, cursor))
                return false;
            deepest = std::max(deepest, open.size());
        }
        depth = static_cast<unsigned int>(std::min<std::size_t>(deepest, UINT32_MAX));
        return true;
    }
}
