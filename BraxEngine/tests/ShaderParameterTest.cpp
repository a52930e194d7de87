/*
 * Tests ShaderParameterCache, a list of typed values keyed by name, together with
 * CopyShaderParameter and the Shader constructor. Setting a name again with the same type keeps
 * the stored object, while another type replaces it. Names stay in byte order, and Clear keeps the
 * buffer's capacity. Copies are checked for each type number, and the null results are checked
 * too.
 */
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderParameter.h>
#include <BraxEngine/ShaderParameterCache.h>
#include <BraxEngine/Texture2D.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    // Reads the raw buffer in storage order, so the test sees the order the cache itself keeps.
    std::vector<std::string> Names(const ShaderParameterCache& cache)
    {
        std::vector<std::string> names;
        for (uint32_t index = 0; index < cache.parameters.count; ++index)
            names.push_back(cache.parameters.buffer[index]->key);
        return names;
    }
}

TEST(ShaderParameterCache, ASecondValueOfTheSameTypeOverwritesInPlace)
{
    ShaderParameterCache cache;
    cache.Set("Colour", glm::vec3(1, 2, 3));
    ShaderParameter* first = cache.Find("Colour");
    cache.Set("Colour", glm::vec3(4, 5, 6));
    ASSERT_EQ(cache.parameters.count, 1u);
    // Overwriting in place keeps the same object, so pointers held from an earlier Find stay
    // valid.
    EXPECT_EQ(cache.Find("Colour"), first);
    EXPECT_EQ(first->type, ShaderParameterType_Float3);
    EXPECT_EQ(static_cast<ShaderParameter_Float3*>(first)->value, glm::vec3(4, 5, 6));
}

TEST(ShaderParameterCache, EachSetStoresItsTypeAndAnotherTypeReplacesTheParameter)
{
    Texture2D texture;
    struct Case
    {
        const char* name;
        void (*set)(ShaderParameterCache&, Texture2D*);
        // Type numbers: 0 to 3 are float to float4, 5 and 6 are the 3x3 and 4x4 matrices, 8 is a
        // texture; 4 is the 2x2 matrix, checked further down.
        int type;
    };
    const Case cases[] = {
        {"float", [](ShaderParameterCache& c, Texture2D*) { c.Set("Value", 2.5f); }, 0},
        {"float2", [](ShaderParameterCache& c, Texture2D*) { c.Set("Value", glm::vec2(1, 2)); }, 1},
        {"float3", [](ShaderParameterCache& c, Texture2D*) { c.Set("Value", glm::vec3(1, 2, 3)); }, 2},
        {"float4", [](ShaderParameterCache& c, Texture2D*) { c.Set("Value", glm::vec4(1, 2, 3, 4)); }, 3},
        {"float3x3", [](ShaderParameterCache& c, Texture2D*) { c.Set("Value", glm::mat3(2)); }, 5},
        {"float4x4", [](ShaderParameterCache& c, Texture2D*) { c.Set("Value", glm::mat4(3)); }, 6},
        {"texture", [](ShaderParameterCache& c, Texture2D* t) { c.Set("Value", t); }, 8},
    };
    ShaderParameterCache cache;
    // Every case sets the same name in one cache, so each Set replaces a value of another type and
    // the count stays 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set(cache, &texture);
        ASSERT_EQ(cache.parameters.count, 1u);
        EXPECT_EQ(cache.Find("Value")->type, c.type);
    }

    // A float first, then a 4-float value: one parameter, of type 3.
    ShaderParameterCache mixed;
    mixed.Set("Tint", 1.0f);
    mixed.Set("Tint", glm::vec4(0.5f));
    ASSERT_EQ(mixed.parameters.count, 1u);
    EXPECT_EQ(mixed.Find("Tint")->type, ShaderParameterType_Float4);
    EXPECT_EQ(static_cast<ShaderParameter_Float4*>(mixed.Find("Tint"))->value, glm::vec4(0.5f));
}

TEST(ShaderParameterCache, KeepsNamesInCodePointOrderAndClearsKeepingItsBuffer)
{
    ShaderParameterCache cache;
    // Each name is set once, so only the order is being tested.
    const char* names[] = {"b", "\xC3\xA9t\xC3\xA9", "B", "a", "Zeta", "ab"};
    for (const char* name : names)
        cache.Set(name, 1.0f);
    // Uppercase sorts before lowercase, a prefix comes before its extensions ("a" before "ab"),
    // and a name whose first byte is 0xC3 sorts after every ASCII name.
    EXPECT_EQ(Names(cache), (std::vector<std::string>{"B", "Zeta", "a", "ab", "b", "\xC3\xA9t\xC3\xA9"}));
    const uint32_t bufferSize = cache.parameters.bufferSize;
    cache.Clear();
    EXPECT_EQ(cache.parameters.count, 0u);
    // Clear empties the list but keeps its allocated size for later Sets.
    EXPECT_EQ(cache.parameters.bufferSize, bufferSize);
    EXPECT_EQ(cache.Find("a"), nullptr);
}

TEST(ShaderParameter, CopiesKeepTypeAndValue)
{
    Texture2D texture;
    const glm::mat2 matrix(1, 2, 3, 4);
    std::unique_ptr<ShaderParameter> originals[] = {
        std::make_unique<ShaderParameter_Float>(1.5f),
        std::make_unique<ShaderParameter_Float2>(glm::vec2(1, 2)),
        std::make_unique<ShaderParameter_Float3>(glm::vec3(1, 2, 3)),
        std::make_unique<ShaderParameter_Float4>(glm::vec4(1, 2, 3, 4)),
        std::make_unique<ShaderParameter_Float2x2>(matrix),
        std::make_unique<ShaderParameter_Float3x3>(glm::mat3(1, 2, 3, 4, 5, 6, 7, 8, 9)),
        std::make_unique<ShaderParameter_Float4x4>(glm::mat4(7)),
        std::make_unique<ShaderParameter_Texture2D>(&texture),
    };
    for (const auto& original : originals)
    {
        // Failures are tagged with the parameter's type number.
        SCOPED_TRACE(original->type);
        std::unique_ptr<ShaderParameter> copy(CopyShaderParameter(original.get()));
        ASSERT_NE(copy, nullptr);
        // Each copy is a new object, not the original handed back.
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(copy->type, original->type);
    }
    // Values are checked on three samples: a matrix, a texture pointer and a float.
    std::unique_ptr<ShaderParameter> matrixCopy(CopyShaderParameter(originals[4].get()));
    EXPECT_EQ(matrixCopy->type, 4);
    EXPECT_EQ(static_cast<ShaderParameter_Float2x2*>(matrixCopy.get())->value, matrix);
    std::unique_ptr<ShaderParameter> textureCopy(CopyShaderParameter(originals[7].get()));
    // A texture copy keeps the same texture pointer.
    EXPECT_EQ(static_cast<ShaderParameter_Texture2D*>(textureCopy.get())->value, &texture);
    std::unique_ptr<ShaderParameter> floatCopy(CopyShaderParameter(originals[0].get()));
    EXPECT_EQ(static_cast<ShaderParameter_Float*>(floatCopy.get())->value, 1.5f);

    ShaderParameter_Float unknown(0.0f);
    // Type 7 has no copyable type, just like the out-of-range 42 and a null pointer; each gives
    // null.
    unknown.type = 7;
    EXPECT_EQ(CopyShaderParameter(&unknown), nullptr);
    unknown.type = 42;
    EXPECT_EQ(CopyShaderParameter(&unknown), nullptr);
    EXPECT_EQ(CopyShaderParameter(nullptr), nullptr);
}

TEST(Shader, NullSourcesBecomeEmptyTexts)
{
    // Shaders are made with new and released through Destroy; this one is destroyed while a
    // pending parameter is still set.
    Shader* shader = new Shader("void main() {}", nullptr);
    EXPECT_STREQ(shader->vertexSource, "void main() {}");
    EXPECT_STREQ(shader->fragmentSource, "");
    EXPECT_EQ(shader->rendererData, nullptr);
    shader->pendingParameters.Set("Projection", glm::mat4(1));
    shader->Destroy();

    const char* text = "uniform vec4 Color;";
    Shader* copied = new Shader(nullptr, text);
    EXPECT_STREQ(copied->vertexSource, "");
    // The fragment source holds its own copy, not the caller's pointer.
    EXPECT_NE(copied->fragmentSource, text);
    copied->Destroy();
}
