/*
 * Checks that XML material definitions are loaded correctly and that they fill the shader,
 * material and texture libraries. Load parses text directly into a MaterialDefinition while it
 * captures what is printed. MaterialLibrary::Create reads a file and caches its definition under
 * the path as given. WriteMaterial records every file it writes, so TearDown can shut the
 * libraries down and then delete the files, and each test begins with empty libraries. Value looks
 * up a parameter by name and downcasts it, so both a missing name and a parameter of another type
 * give null.
 */
#include "TestPNG.h"

#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialDefinition.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/ShaderLibraryShader.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/Texture2DLibrary.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    class MaterialTest : public testing::Test
    {
    protected:
        // The material library is shut down first. Its shutdown is what gives the textures back,
        // as the last test shows, before the texture library is shut down itself.
        void TearDown() override
        {
            MaterialLibrary::Shutdown();
            ShaderLibrary::Shutdown();
            Texture2DLibrary::Shutdown();
            for (const std::string& path : this->files)
                std::remove(path.c_str());
        }

        // The file is written in binary, so the text reaches the file byte for byte. Writing the
        // same name twice truncates the first file and records the path twice; the second
        // std::remove then fails and is ignored.
        std::string WriteMaterial(const char* name, const std::string& text)
        {
            const std::string path = TestFilePath(name);
            std::ofstream(path, std::ios::binary) << text;
            this->files.push_back(path);
            return path;
        }

        // Loads a text into a fresh definition; the output printed meanwhile
        // goes to `output`.
        static bool Load(MaterialDefinition& definition, const std::string& text, std::string* output = nullptr)
        {
            // The text is copied into a writable buffer ending in a zero byte, the same form the
            // char array gives ShaderLibrary::LoadFromXML below.
            std::vector<char> buffer(text.begin(), text.end());
            buffer.push_back('\0');
            testing::internal::CaptureStdout();
            const bool loaded = definition.LoadFromXML(buffer.data());
            const std::string printed = testing::internal::GetCapturedStdout();
            if (output != nullptr)
                *output = printed;
            return loaded;
        }

        static std::string LibrarySource(const char* id)
        {
            ShaderLibraryShader* shader = ShaderLibrary::FindShader(id);
            return shader != nullptr ? shader->GetSource() : "<none>";
        }

        template <typename Parameter>
        static const Parameter* Value(const ShaderParameterCache& cache, const char* name)
        {
            // dynamic_cast gives null when the stored parameter has another type, as well as when
            // Find finds nothing.
            return dynamic_cast<const Parameter*>(cache.Find(name));
        }

        std::vector<std::string> files;
    };
}

// An empty <material/> still fills all four channel ids with the Material_Default names. It adds
// no default parameters and defines no shader.
TEST_F(MaterialTest, AnEmptyMaterialNamesTheDefaultChannels)
{
    MaterialDefinition definition;
    ASSERT_TRUE(Load(definition, "<material/>"));
    EXPECT_STREQ(definition.diffuseShaderID.c_str(), "Material_DefaultDiffuse");
    EXPECT_STREQ(definition.emissiveShaderID.c_str(), "Material_DefaultEmissive");
    EXPECT_STREQ(definition.shininessShaderID.c_str(), "Material_DefaultShininess");
    EXPECT_STREQ(definition.normalShaderID.c_str(), "Material_DefaultNormal");
    EXPECT_EQ(definition.defaultParameters.parameters.count, 0u);
    EXPECT_EQ(ShaderLibrary::shaders.count, 0u);
}

// The first element for a channel wins, so the second <diffuse> defines nothing. A given id
// redefines the existing shader W: "old" is replaced by the text, with &lt; decoded and the
// surrounding spaces kept. Example: with the counter at 5, emissive becomes __AnonShaderID5 and
// shininess __AnonShaderID6, and the counter ends at 7. normal has an id attribute, so it takes no
// number.
TEST_F(MaterialTest, ChannelsTakeTheirIdsAndDefineTheirSources)
{
    char library[] = "<shader id=\"W\">old</shader>";
    ASSERT_TRUE(ShaderLibrary::LoadFromXML(library));
    ASSERT_EQ(LibrarySource("W"), "old");
    const int first = MaterialLibrary::anonymousShaderCounter;
    MaterialDefinition definition;
    ASSERT_TRUE(Load(definition, "<?xml version=\"1.0\"?>\n<material>\n"
                                 "  <diffuse id=\"W\"> vec4 diffuse() { return vec4(1.0 &lt; 2.0); } </diffuse>\n"
                                 "  <emissive>emissive source</emissive>\n"
                                 "  <shininess><![CDATA[not taken]]></shininess>\n"
                                 "  <normal id=\"\">   </normal>\n"
                                 "  <diffuse id=\"Second\">ignored</diffuse>\n"
                                 "</material>\n"));
    EXPECT_STREQ(definition.diffuseShaderID.c_str(), "W");
    EXPECT_EQ(LibrarySource("W"), " vec4 diffuse() { return vec4(1.0 < 2.0); } ");
    const std::string emissive = "__AnonShaderID" + std::to_string(first);
    const std::string shininess = "__AnonShaderID" + std::to_string(first + 1);
    EXPECT_EQ(definition.emissiveShaderID.c_str(), emissive);
    EXPECT_EQ(LibrarySource(emissive.c_str()), "emissive source");
    // A channel without text keeps its generated id and defines nothing.
    EXPECT_EQ(definition.shininessShaderID.c_str(), shininess);
    EXPECT_EQ(LibrarySource(shininess.c_str()), "<none>");
    // An empty id attribute stays empty, and text of only spaces defines no shader.
    EXPECT_STREQ(definition.normalShaderID.c_str(), "");
    EXPECT_EQ(LibrarySource("Second"), "<none>");
    EXPECT_EQ(MaterialLibrary::anonymousShaderCounter, first + 2);
}

// The counter is shared by all files. With first = 10, a.material's diffuse, emissive and
// shininess take 10, 11 and 12, even though <emissive/> is empty, and b.material's normal takes
// 13. a.material has no normal, so it keeps the default name.
TEST_F(MaterialTest, GeneratedIdsCountOnAcrossFiles)
{
    const int first = MaterialLibrary::anonymousShaderCounter;
    const std::string a = WriteMaterial("a.material", "<material><diffuse>d</diffuse><emissive/><shininess>s</shininess></material>");
    const std::string b = WriteMaterial("b.material", "<material><normal>n</normal></material>");
    std::unique_ptr<Material> fromA(MaterialLibrary::Create(a.c_str()));
    std::unique_ptr<Material> fromB(MaterialLibrary::Create(b.c_str()));
    ASSERT_NE(fromA, nullptr);
    ASSERT_NE(fromB, nullptr);
    struct Case
    {
        const BraxCore::String& id;
        int number;
    };
    const Case cases[] = {{fromA->definition->diffuseShaderID, first},
                          {fromA->definition->emissiveShaderID, first + 1},
                          {fromA->definition->shininessShaderID, first + 2},
                          {fromB->definition->normalShaderID, first + 3}};
    for (const Case& c : cases)
        EXPECT_EQ(c.id.c_str(), "__AnonShaderID" + std::to_string(c.number));
    EXPECT_STREQ(fromA->definition->normalShaderID.c_str(), "Material_DefaultNormal");
}

TEST_F(MaterialTest, DefaultPropertiesAreReadByTheirElementNames)
{
    const std::string png = TestFilePath("diffuse.png");
    files.push_back(png);
    // A 1×1 image whose one pixel is (10, 20, 30, 255), so the loaded texture's width can be
    // checked.
    ASSERT_TRUE(WriteTestPNG(png, 1, 1, {10, 20, 30, 255}));
    MaterialDefinition definition;
    std::string output;
    // Worked cases: Shine reads only 0.25 and ignores 7, and Colour reads three of its four
    // values. Short zero-fills to (1, 2, 0, 0), and Words reads x as 0 and 1.5abc as 1.5. The
    // unnamed float2 and the unknown <vector> add nothing, and Long is refused and named in the
    // printed output. A later Replaced replaces the earlier one even though its type differs.
    ASSERT_TRUE(Load(definition,
                     "<material><defaultproperties>\n"
                     "  <float name=\"Shine\">0.25 7</float>\n"
                     "  <float2 name=\"Scale\">2\t3</float2>\n"
                     "  <float3 name=\"Colour\"> 1 2.5e1 -3 4 </float3>\n"
                     "  <float4 name=\"Short\">1 2</float4>\n"
                     "  <float4 name=\"Words\">x 1.5abc</float4>\n"
                     "  <float2>5 6</float2>\n"
                     "  <vector name=\"Unknown\">1</vector>\n"
                     "  <float name=\"Long\">1.00000000000000000001</float>\n"
                     "  <float name=\"Replaced\">1</float><float3 name=\"Replaced\">4 5 6</float3>\n"
                     "  <texture2D name=\"Diffuse\">" + png + "</texture2D>\n"
                     "</defaultproperties></material>",
                     &output));
    const ShaderParameterCache& values = definition.defaultParameters;
    ASSERT_NE((Value<ShaderParameter_Float>(values, "Shine")), nullptr);
    EXPECT_EQ((Value<ShaderParameter_Float>(values, "Shine")->value), 0.25f);
    EXPECT_EQ((Value<ShaderParameter_Float2>(values, "Scale")->value), glm::vec2(2, 3));
    EXPECT_EQ((Value<ShaderParameter_Float3>(values, "Colour")->value), glm::vec3(1, 25, -3));
    EXPECT_EQ((Value<ShaderParameter_Float4>(values, "Short")->value), glm::vec4(1, 2, 0, 0));
    EXPECT_EQ((Value<ShaderParameter_Float4>(values, "Words")->value), glm::vec4(0, 1.5f, 0, 0));
    EXPECT_EQ((Value<ShaderParameter_Float3>(values, "Replaced")->value), glm::vec3(4, 5, 6));
    EXPECT_EQ(values.Find("Unknown"), nullptr);
    EXPECT_EQ(values.Find("Long"), nullptr);
    EXPECT_NE(output.find("Long"), std::string::npos) << output;
    const ShaderParameter_Texture2D* texture = Value<ShaderParameter_Texture2D>(values, "Diffuse");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->value->GetWidth(), 1u);
    // The definition's default is the only holder of the texture.
    EXPECT_EQ(texture->value->referenceCount, 1);
    // Seven parameters are kept: Shine, Scale, Colour, Short, Words, Replaced and Diffuse.
    EXPECT_EQ(values.parameters.count, 7u);
}

// Fifteen digits are accepted and 16 are refused. Tokens past the requested count are never
// examined, so the long fourth token does not cause a refusal. Empty text is accepted and leaves
// the zeros. Multi-byte Unicode spaces separate tokens as ASCII spaces do.
TEST_F(MaterialTest, LongNumbersAreRefusedNotOverflowed)
{
    struct Case
    {
        const char* text;
        bool accepted;
        float first;
    };
    const Case cases[] = {
        {"123456789012345", true, 123456789012345.0f},
        {"1234567890123456", false, 0},
        {"1 2 3 12345678901234567890123456789", true, 1},   // past the count: never read
        {"", true, 0},
        {"\xE3\x80\x80" "7\xC2\xA0" "8", true, 7},           // Unicode spaces split tokens
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Zeroed first, so a refused or empty parse shows whether values[0] was written.
        float values[3] = {0, 0, 0};
        EXPECT_EQ(ParseFloatList(c.text, values, 3), c.accepted);
        EXPECT_EQ(values[0], c.first);
    }
}

// Each broken file is refused with a printed "Material:" message and leaves no cached definition.
// <material> must be the top element, and an empty file counts as having none.
TEST_F(MaterialTest, BrokenFilesAreReportedAndGiveNoMaterial)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"no material element", "<materials><diffuse>d</diffuse></materials>", "Material: Missing <material> node."},
        {"material not at the top", "<root><material/></root>", "Material: Missing <material> node."},
        {"text outside elements", "material", "Material: expected <"},
        {"cut short", "<material><diffuse>", "Material: unexpected end of data"},
        {"empty file", "", "Material: Missing <material> node."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case reuses one file name, so each write replaces the previous case's text.
        const std::string path = WriteMaterial("broken.material", c.text);
        testing::internal::CaptureStdout();
        Material* material = MaterialLibrary::Create(path.c_str());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(material, nullptr);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(MaterialLibrary::definitions.count, 0u);
    }
    testing::internal::CaptureStdout();
    // A file that does not exist gives null and prints nothing. A null name also gives null.
    EXPECT_EQ(MaterialLibrary::Create(TestFilePath("missing.material").c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(MaterialLibrary::Create(nullptr), nullptr);

    // Nothing was cached: the file is read again once it is mended.
    const std::string path = WriteMaterial("broken.material", "<material/>");
    std::unique_ptr<Material> mended(MaterialLibrary::Create(path.c_str()));
    EXPECT_NE(mended, nullptr);
}

// The parser recurses once per open element: a file nested deeper than it can
// take is refused before it is parsed, and one at the limit still loads.
TEST_F(MaterialTest, FilesNestedTooDeeplyForTheParserAreRefused)
{
    // depth counts <material> as level 1. For example, nested(3) is
    // <material><a><a></a></a></material>.
    auto nested = [](int depth) {
        std::string text = "<material>";
        for (int level = 1; level < depth; ++level)
            text += "<a>";
        for (int level = 1; level < depth; ++level)
            text += "</a>";
        return text + "</material>";
    };
    // Through Create the refusal message carries the path. Through Load, which has no path,
    // "Material:" is followed directly by the text.
    const std::string path = WriteMaterial("deep.material", nested(400000));
    testing::internal::CaptureStdout();
    EXPECT_EQ(MaterialLibrary::Create(path.c_str()), nullptr);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Material: " + path + " - Elements are nested deeper than 1024 levels."), std::string::npos)
        << output;
    EXPECT_EQ(MaterialLibrary::definitions.count, 0u);

    MaterialDefinition definition;
    // 1025 levels is one past the limit, so it is refused even without a file.
    EXPECT_FALSE(Load(definition, nested(1025), &output));
    EXPECT_NE(output.find("Material: Elements are nested deeper than 1024 levels."), std::string::npos) << output;

    // Exactly 1024 levels is at the limit and still gives a material.
    const std::string deepest = WriteMaterial("deepest.material", nested(1024));
    std::unique_ptr<Material> material(MaterialLibrary::Create(deepest.c_str()));
    EXPECT_NE(material, nullptr);
}

// Two Creates of one path give two Material objects over one cached definition. Each material's
// parameters start with the definition's default values, and Set on one material changes neither
// the other material nor the defaults. A name added by Set stays with that material.
TEST_F(MaterialTest, InstancesShareTheirDefinitionAndOwnTheirValues)
{
    const std::string path = WriteMaterial("shared.material",
                                           "<material><defaultproperties><float4 name=\"EmissiveColour\">1 1 1 1</float4>"
                                           "</defaultproperties></material>");
    std::unique_ptr<Material> first(MaterialLibrary::Create(path.c_str()));
    std::unique_ptr<Material> second(MaterialLibrary::Create(path.c_str()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->definition, second->definition);
    EXPECT_EQ(MaterialLibrary::definitions.count, 1u);

    first->parameters.Set("EmissiveColour", glm::vec4(0.5f));
    first->parameters.Set("Extra", 2.0f);
    EXPECT_EQ((Value<ShaderParameter_Float4>(second->parameters, "EmissiveColour")->value), glm::vec4(1));
    EXPECT_EQ((Value<ShaderParameter_Float4>(first->definition->defaultParameters, "EmissiveColour")->value), glm::vec4(1));
    EXPECT_EQ(second->parameters.Find("Extra"), nullptr);

    // The cache key is the name as given: another spelling is another entry.
    const std::string upper = WriteMaterial("SHARED.material", "<material/>");
    std::unique_ptr<Material> other(MaterialLibrary::Create(upper.c_str()));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(MaterialLibrary::definitions.count, 2u);
}

// A and B are both set to the same PNG, then A is set again and B is replaced by a float. All
// three loads name one file, so the texture library holds a single entry.
TEST_F(MaterialTest, DefinitionsGiveTheirTexturesBack)
{
    const std::string png = TestFilePath("shared.png");
    files.push_back(png);
    ASSERT_TRUE(WriteTestPNG(png, 1, 1, {1, 2, 3, 255}));
    const std::string path = WriteMaterial("textured.material",
                                           "<material><defaultproperties>"
                                           "<texture2D name=\"A\">" + png + "</texture2D>"
                                           "<texture2D name=\"B\">" + png + "</texture2D>"
                                           "<texture2D name=\"A\">" + png + "</texture2D>"
                                           "<float name=\"B\">1</float>"
                                           "</defaultproperties></material>");
    // Kept as a raw pointer so it can be deleted before MaterialLibrary::Shutdown. The texture
    // library is then checked empty, after both steps.
    Material* material = MaterialLibrary::Create(path.c_str());
    ASSERT_NE(material, nullptr);
    const ShaderParameter_Texture2D* texture = Value<ShaderParameter_Texture2D>(material->parameters, "A");
    ASSERT_NE(texture, nullptr);
    Texture2D* shared = texture->value;
    // Replaced defaults gave their references back: only "A" holds one.
    EXPECT_EQ(shared->referenceCount, 1);
    EXPECT_EQ(Texture2DLibrary::textures.count, 1u);
    delete material;
    MaterialLibrary::Shutdown();
    EXPECT_EQ(Texture2DLibrary::textures.count, 0u);
}
