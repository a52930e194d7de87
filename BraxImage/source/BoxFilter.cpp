/*
 * Halves an image level with a 2 x 2 box filter over packed pixels of any format that IsFiltered
 * accepts. Apply reads the format's fields and picks a component type: float or double for float
 * kinds, or else an unsigned integer as wide as the component. Byte components with one to four
 * channels, on a source at least two pixels wide, take FilterBytes, whose channel count is fixed
 * when compiled; everything else takes the general Filter. Both clamp row and column indices to
 * the source edge and write the target row by row with no gaps.
 */
#include "BoxFilter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace BraxImage
{
    namespace BoxFilter
    {
        namespace
        {
            // floor((a + b + c + d) / 4) without a sum that could overflow T.
            template <typename T>
            T IntegerMean(T a, T b, T c, T d)
            {
                // Dividing first keeps every term at most a quarter of T's range. The remainders
                // are each under 4, so they add to at most 12, and dividing that sum by 4 restores
                // what the divisions dropped. For bytes 3, 3, 3, 2: quarters is 0, remainders is
                // 11, and the result is 11 / 4 = 2, the floor of the true mean 2.75.
                T quarters = static_cast<T>(a / 4 + b / 4 + c / 4 + d / 4);
                T remainders = static_cast<T>(a % 4 + b % 4 + c % 4 + d % 4);
                return static_cast<T>(quarters + remainders / 4);
            }

            template <typename T>
            T FloatMean(T a, T b, T c, T d)
            {
                // The sum is taken in double, so four floats add up without float rounding or
                // overflow before the quarter is applied.
                return static_cast<T>((static_cast<double>(a) + b + c + d) * 0.25);
            }

            template <typename T>
            T Mean(T a, T b, T c, T d)
            {
                if constexpr (std::is_floating_point_v<T>)
                    return FloatMean(a, b, c, d);
                else
                    return IntegerMean(a, b, c, d);
            }

            // Components go through memcpy: the buffers are plain bytes.
            template <typename T>
            T Read(const uint8_t* pixels, size_t index)
            {
                T value;
                std::memcpy(&value, pixels + index * sizeof(T), sizeof(T));
                return value;
            }

            template <typename T>
            void Filter(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint32_t components,
                        uint8_t* target)
            {
                const uint32_t targetWidth = HalfSize(sourceWidth);
                const uint32_t targetHeight = HalfSize(sourceHeight);
                // Indices below count components, not bytes; Read and the memcpy scale them by
                // sizeof(T).
                const size_t stride = static_cast<size_t>(sourceWidth) * components;
                size_t targetIndex = 0;
                for (uint32_t y = 0; y < targetHeight; ++y)
                {
                    // Clamping to the last row makes a one-row source read row 0 twice. For taller
                    // sources 2y + 1 never passes the last row, because targetHeight is height /
                    // 2, so an odd last row is simply left out: height 5 gives 2 target rows built
                    // from rows 0 to 3.
                    const size_t row0 = static_cast<size_t>(std::min(2 * y, sourceHeight - 1)) * stride;
                    const size_t row1 = static_cast<size_t>(std::min(2 * y + 1, sourceHeight - 1)) * stride;
                    for (uint32_t x = 0; x < targetWidth; ++x)
                    {
                        // Columns are clamped the same way, so a source one pixel wide reads
                        // column 0 as both neighbours.
                        const size_t column0 = static_cast<size_t>(std::min(2 * x, sourceWidth - 1)) * components;
                        const size_t column1 = static_cast<size_t>(std::min(2 * x + 1, sourceWidth - 1)) * components;
                        for (uint32_t c = 0; c < components; ++c)
                        {
                            T mean = Mean(Read<T>(source, row0 + column0 + c), Read<T>(source, row0 + column1 + c),
                                          Read<T>(source, row1 + column0 + c), Read<T>(source, row1 + column1 + c));
                            std::memcpy(target + targetIndex * sizeof(T), &mean, sizeof(T));
                            ++targetIndex;
                        }
                    }
                }
            }

            // One-byte components, their count known when compiled: the mean
            // of four bytes is their plain sum shifted down, which equals the
            // general mean bit for bit, and the loops are left simple enough
            // for the compiler to vectorise. Needs a source at least two
            // pixels wide; a single row is read twice, as in Filter.
            template <uint32_t Components>
            void FilterBytes(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t* target)
            {
                // Width is at least 2 on this path, so this equals HalfSize(sourceWidth).
                const uint32_t targetWidth = sourceWidth / 2;
                const uint32_t targetHeight = HalfSize(sourceHeight);
                const size_t stride = static_cast<size_t>(sourceWidth) * Components;
                const size_t targetStride = static_cast<size_t>(targetWidth) * Components;
                for (uint32_t y = 0; y < targetHeight; ++y)
                {
                    const uint8_t* row0 = source + static_cast<size_t>(std::min(2 * y, sourceHeight - 1)) * stride;
                    const uint8_t* row1 = source + static_cast<size_t>(std::min(2 * y + 1, sourceHeight - 1)) * stride;
                    uint8_t* out = target + static_cast<size_t>(y) * targetStride;
                    for (uint32_t x = 0; x < targetWidth; ++x)
                    {
                        const uint8_t* top = row0 + static_cast<size_t>(x) * 2 * Components;
                        const uint8_t* bottom = row1 + static_cast<size_t>(x) * 2 * Components;
                        for (uint32_t c = 0; c < Components; ++c)
                        {
                            // Four bytes add up to at most 1020, so the sum fits, and shifting it
                            // right by two gives the floor of the mean.
                            const uint32_t sum = uint32_t{top[c]} + top[c + Components] + bottom[c]
                                                 + bottom[c + Components];
                            out[static_cast<size_t>(x) * Components + c] = static_cast<uint8_t>(sum >> 2);
                        }
                    }
                }
            }

            // False when no specialised path fits; the general one then runs.
            bool FilterBytesFast(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                                 uint32_t components, uint8_t* target)
            {
                // A source one pixel wide needs the column clamping, which only Filter does.
                if (sourceWidth < 2)
                    return false;
                switch (components)
                {
                case 1:
                    FilterBytes<1>(source, sourceWidth, sourceHeight, target);
                    return true;
                case 2:
                    FilterBytes<2>(source, sourceWidth, sourceHeight, target);
                    return true;
                case 3:
                    FilterBytes<3>(source, sourceWidth, sourceHeight, target);
                    return true;
                case 4:
                    FilterBytes<4>(source, sourceWidth, sourceHeight, target);
                    return true;
                default:
                    return false;
                }
            }
        }

        uint32_t HalfSize(uint32_t size)
        {
            return std::max<uint32_t>(1, size / 2);
        }

        bool IsFiltered(ImageFormat format)
        {
            // A zero component count covers ImageFormat_None and any code without a layout.
            if (GetComponentCount(format) == 0)
                return false;
            const uint32_t bytes = GetBytesPerComponent(format);
            switch (GetFormatKind(format))
            {
            case ImageFormatKind_UnsignedInteger:
                // Unsigned components must be as wide as a standard unsigned type; other kinds,
                // depth and depth-stencil included, fall through to false.
                return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8;
            case ImageFormatKind_Float:
                return bytes == 4 || bytes == 8;
            default:
                return false;
            }
        }

        bool Apply(ImageFormat format, const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                   uint8_t* target)
        {
            // Both sizes must be nonzero because the clamps compute size - 1.
            if (!IsFiltered(format) || source == nullptr || target == nullptr || sourceWidth == 0 ||
                sourceHeight == 0)
                return false;
            const uint32_t components = GetComponentCount(format);
            const uint32_t bytes = GetBytesPerComponent(format);
            if (GetFormatKind(format) == ImageFormatKind_Float)
            {
                if (bytes == 4)
                    Filter<float>(source, sourceWidth, sourceHeight, components, target);
                else
                    Filter<double>(source, sourceWidth, sourceHeight, components, target);
                return true;
            }
            // IsFiltered has limited integer widths to 1, 2, 4 or 8, so the default case only ever
            // sees 8.
            switch (bytes)
            {
            case 1:
                // Byte formats try the vectorisable path first; it writes the same values Filter
                // would.
                if (!FilterBytesFast(source, sourceWidth, sourceHeight, components, target))
                    Filter<uint8_t>(source, sourceWidth, sourceHeight, components, target);
                break;
            case 2:
                Filter<uint16_t>(source, sourceWidth, sourceHeight, components, target);
                break;
            case 4:
                Filter<uint32_t>(source, sourceWidth, sourceHeight, components, target);
                break;
            default:
                Filter<uint64_t>(source, sourceWidth, sourceHeight, components, target);
                break;
            }
            return true;
        }
    }
}
