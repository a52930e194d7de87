/*
 * Named vertex layouts and lookups over them. Each layout list holds (attribute, size) pairs
 * followed by -1, and the size of the whole vertex is the sum of the sizes. An attribute's offset
 * is the sum of the sizes of the pairs before it.
 */
#include <BraxEngine/VertexFormat.h>

namespace BraxEngine
{
    namespace
    {
        constexpr int p2[] = {0, 2, -1};
        constexpr int p3[] = {0, 3, -1};
        constexpr int p2t2[] = {0, 2, 1, 2, -1};
        constexpr int p3t2[] = {0, 3, 1, 2, -1};
        constexpr int p3t2n3[] = {0, 3, 1, 2, 2, 3, -1};
        constexpr int p3t2n3t3b3[] = {0, 3, 1, 2, 2, 3, 3, 3, 4, 3, -1};
        constexpr int p2c4[] = {0, 2, 5, 4, -1};
        constexpr int p2t2c4[] = {0, 2, 1, 2, 5, 4, -1};
    }

    // constexpr construction makes these constant-initialised: static objects of
    // other files may use them during their own construction.
    constexpr VertexFormat VertexFormat::P2(p2);
    constexpr VertexFormat VertexFormat::P3(p3);
    constexpr VertexFormat VertexFormat::P2T2(p2t2);
    constexpr VertexFormat VertexFormat::P3T2(p3t2);
    constexpr VertexFormat VertexFormat::P3T2N3(p3t2n3);
    constexpr VertexFormat VertexFormat::P3T2N3T3B3(p3t2n3t3b3);
    constexpr VertexFormat VertexFormat::P2C4(p2c4);
    constexpr VertexFormat VertexFormat::P2T2C4(p2t2c4);

    // Walks the pairs in order, adding up the sizes of the pairs before the match. For example,
    // attribute 2 in p3t2n3 gives offset 3 + 2 = 5 and size 3. An attribute that is absent yields
    // 0 and 0.
    bool VertexFormat::GetAttributeOffsetAndSize(int attribute, int& offset, int& size) const
    {
        int position = 0;
        for (int entry = 0; entry + 1 < this->count; entry += 2)
        {
            if (this->attributes[entry] == attribute)
            {
                offset = position;
                size = this->attributes[entry + 1];
                return true;
            }
            position += this->attributes[entry + 1];
        }
        offset = 0;
        size = 0;
        return false;
    }

    // Sums every pair's size: p3t2n3t3b3 gives 3 + 2 + 3 + 3 + 3 = 14.
    int VertexFormat::GetSize() const
    {
        int size = 0;
        for (int entry = 0; entry + 1 < this->count; entry += 2)
            size += this->attributes[entry + 1];
        return size;
    }
}
