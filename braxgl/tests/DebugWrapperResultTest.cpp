/*
 * Builds a table from the debug wrapper list, one row per wrapper with its table, its entry
 * point's name and the kind of value its declared type returns. It then checks the
 * NVConditionalRender table: its number of rows, and which rows return a value of which kind.
 */
#include "DebugWrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <type_traits>

// What the wrappers of the second NVIDIA table hand back: a wrapper returns what
// its entry point is declared to return, and a caller that reads a result the
// declaration does not promise reads garbage.

namespace
{
    // Left undefined, so anything but a function pointer of the library's calling convention fails
    // to compile.
    template <typename Pointer>
    struct ResultOf;
    template <typename Result, typename... Arguments>
    struct ResultOf<Result(BRAXGL_APIENTRY*)(Arguments...)>
    {
        using Type = Result;
    };

    // GLboolean and GLvdpauSurfaceNV are tested before sizes, so they are named rather than
    // counted; a 4-byte float gives "32-bit float".
    template <typename Result>
    std::string KindOf()
    {
        // Chained with else, so that a void result never instantiates a sizeof.
        if constexpr (std::is_void<Result>::value)
            return "none";
        else if constexpr (std::is_same<Result, GLboolean>::value)
            return "GLboolean";
        else if constexpr (std::is_same<Result, GLvdpauSurfaceNV>::value)
            return "GLvdpauSurfaceNV";
        else if constexpr (std::is_floating_point<Result>::value)
            return std::to_string(sizeof(Result) * 8) + "-bit float";
        else
            return std::to_string(sizeof(Result) * 8) + "-bit";
    }

    struct WrapperKind
    {
        const char* table;
        const char* name;
        std::string kind;
    };

// Each list line becomes one initializer. remove_const strips the const of the wrapper pointer's
// declared type, so that ResultOf's specialization matches.
#define BRAXGL_DEBUG_WRAPPER(table, X) \
    {#table, #X, KindOf<ResultOf<std::remove_const<decltype(braxglDebug_##X)>::type>::Type>()},

    const WrapperKind wrapperKinds[] = {
#include "DebugWrapperList.h"
    };

#undef BRAXGL_DEBUG_WRAPPER
}

TEST(DebugWrapperResult, OnlyTheValueRowsOfTheSecondNVIDIATableReturnAValue)
{
    const std::map<std::string, std::string> expected = {
        {"glIsTransformFeedbackNV", "GLboolean"},
        {"glVideoCaptureNV", "32-bit"},
        {"glIsBufferResidentNV", "GLboolean"},
        {"glIsNamedBufferResidentNV", "GLboolean"},
        {"glVDPAURegisterVideoSurfaceNV", "GLvdpauSurfaceNV"},
        {"glVDPAURegisterOutputSurfaceNV", "GLvdpauSurfaceNV"},
        {"glGenPathsNV", "32-bit"},
        {"glIsPathNV", "GLboolean"},
        {"glIsPointInFillPathNV", "GLboolean"},
        {"glIsPointInStrokePathNV", "GLboolean"},
        {"glGetPathLengthNV", "32-bit float"},
        {"glPointAlongPathNV", "GLboolean"},
        {"glGetTextureHandleNV", "64-bit"},
        {"glGetTextureSamplerHandleNV", "64-bit"},
        {"glGetImageHandleNV", "64-bit"},
        {"glIsTextureHandleResidentNV", "GLboolean"},
        {"glIsImageHandleResidentNV", "GLboolean"},
    };
    std::map<std::string, std::string> found;
    unsigned rows = 0;
    for (const WrapperKind& wrapper : wrapperKinds)
    {
        // Only rows tagged with this table are counted.
        if (std::strcmp(wrapper.table, "NVConditionalRender") != 0)
            continue;
        ++rows;
        if (wrapper.kind != "none")
            found[wrapper.name] = wrapper.kind;
    }
    // 190 rows, of which only the 17 expected ones return a value.
    EXPECT_EQ(rows, 190u);
    EXPECT_EQ(found, expected);
}
