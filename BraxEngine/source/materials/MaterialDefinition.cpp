/*
 * Loads a material definition from XML. For each of four channels it settles a shader ID: the
 * channel's default when the element is absent, otherwise the id attribute or a generated
 * anonymous ID. Any inline text becomes that ID's source in ShaderLibrary. The defaultproperties
 * children then become default shader parameters: texture2D values are acquired from
 * Texture2DLibrary, and float to float4 values are parsed as lists of numbers. Each texture
 * reference the defaults hold is given back when it is replaced or when the definition is
 * destroyed.
 */
#include <BraxEngine/MaterialDefinition.h>

#include <BraxEngine/Log.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2DLibrary.h>

#include <BraxCore/IO.h>
#include <BraxCore/Tokenizer.h>

#include <rapidxml/rapidxml.hpp>

#include "XMLDepth.h"
#include "XMLText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace BraxEngine
{
    namespace
    {
        typedef rapidxml::xml_node<char> Node;

        // The first run of character data directly inside the node; a CDATA
        // section does not count, and a run of white space alone makes no node.
        const char* FirstText(Node* node)
        {
            for (Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
            {
                if (child->type() == rapidxml::node_data)
                    return child->value();
            }
            return nullptr;
        }

        // Ties an element name, its fallback ID and the MaterialDefinition member it fills, so one
        // loop handles all four channels.
        struct Channel
        {
            const char* element;
            const char* defaultID;
            BraxCore::String MaterialDefinition::*id;
        };

        const Channel channels[] = {
            {"diffuse", "Material_DefaultDiffuse", &MaterialDefinition::diffuseShaderID},
            {"emissive", "Material_DefaultEmissive", &MaterialDefinition::emissiveShaderID},
            {"shininess", "Material_DefaultShininess", &MaterialDefinition::shininessShaderID},
            {"normal", "Material_DefaultNormal", &MaterialDefinition::normalShaderID},
        };

        void ReleaseTexture(ShaderParameter* parameter)
        {
            // Only texture parameters hold a library reference; null and other types are left
            // alone.
            if (parameter != nullptr && parameter->type == ShaderParameterType_Texture2D)
                Texture2DLibrary::Unacquire(static_cast<ShaderParameter_Texture2D*>(parameter)->value);
        }
    }

    // Reads at most count tokens into values and ignores the rest; slots past the last token keep
    // their old values, e.g. "1 0.5" with count 3 fills two. Fails on a token of 16 or more
    // characters, with the earlier tokens already stored. A token strtod cannot read gives 0.
    bool ParseFloatList(const char* text, float* values, int count)
    {
        int read = 0;
        for (BraxCore::Strings::Tokenizer token(text); token.start != nullptr && read < count; token.Next())
        {
            const size_t length = static_cast<size_t>(token.end - token.start);
            char buffer[16];
            // A 15-character token plus its terminator is the most the buffer holds.
            if (length >= sizeof(buffer))
                return false;
            std::memcpy(buffer, token.start, length);
            buffer[length] = '\0';
            values[read++] = static_cast<float>(std::strtod(buffer, nullptr));
        }
        return true;
    }

    MaterialDefinition::MaterialDefinition()
        : diffuseShaderID(""), emissiveShaderID(""), shininessShaderID(""), normalShaderID(""), defaultParameters()
    {
    }

    MaterialDefinition::~MaterialDefinition()
    {
        const BraxCore::Dictionary<ShaderParameter*>& defaults = this->defaultParameters.parameters;
        // Gives back the texture references the defaults hold.
        for (uint32_t index = 0; index < defaults.count; ++index)
            ReleaseTexture(defaults.buffer[index]->value);
    }

    bool MaterialDefinition::LoadFromFile(const char* fileName)
    {
        char* text = ReadXMLText(fileName, "Material", "material");
        if (text == nullptr)
            return false;
        // Checked before LoadFromXML checks again, so that the message names the file.
        const bool loaded = !RefuseDeepXML(text, "Material", fileName) && LoadFromXML(text);
        // The text is freed on success and failure alike.
        std::free(text);
        return loaded;
    }

    bool MaterialDefinition::LoadFromXML(char* text)
    {
        if (text == nullptr)
            return false;
        // The unique_ptr frees the document on every return below.
        std::unique_ptr<rapidxml::xml_document<char>> document(new rapidxml::xml_document<char>());
        if (!ParseXMLText(*document, text, "Material"))
            return false;

        Node* material = document->first_node("material");
        if (material == nullptr)
        {
            PostError("Material: Missing <material> node.");
            return false;
        }

        for (const Channel& channel : channels)
        {
            BraxCore::String& id = this->*channel.id;
            Node* element = material->first_node(channel.element);
            // An absent channel takes its default ID and defines no source.
            if (element == nullptr)
            {
                id.Assign(channel.defaultID);
                continue;
            }
            rapidxml::xml_attribute<char>* idAttribute = element->first_attribute("id");
            if (idAttribute != nullptr)
            {
                id.Assign(idAttribute->value());
            }
            else
            {
                char generated[32];
                // The counter is shared by every definition, e.g. the first two anonymous channels
                // loaded become __AnonShaderID0 and __AnonShaderID1.
                std::snprintf(generated, sizeof(generated), "__AnonShaderID%d", MaterialLibrary::anonymousShaderCounter++);
                id.Assign(generated);
            }
            const char* source = FirstText(element);
            // Missing or empty text leaves whatever source the ID already has.
            if (source != nullptr && source[0] != '\0')
                ShaderLibrary::DefineShaderSource(id.c_str(), source);
        }

        Node* properties = material->first_node("defaultproperties");
        if (properties == nullptr)
            return true;
        for (Node* property = properties->first_node(); property != nullptr; property = property->next_sibling())
        {
            // Comments and stray text among the properties are skipped.
            if (property->type() != rapidxml::node_element)
                continue;
            rapidxml::xml_attribute<char>* nameAttribute = property->first_attribute("name");
            if (nameAttribute == nullptr)
                continue;
            const char* name = nameAttribute->value();
            const char* value = FirstText(property);
            // With no text, number properties get all zeros.
            if (value == nullptr)
                value = "";
            const char* kind = property->name();

            if (std::strcmp(kind, "texture2D") == 0)
            {
                // A texture replaced under the same name gives its reference back.
                Texture2D* texture = Texture2DLibrary::Acquire(value);
                // Acquiring before releasing keeps a texture that is set again under the same name
                // from dropping to zero references in between.
                ReleaseTexture(this->defaultParameters.Find(name));
                this->defaultParameters.Set(name, texture);
                continue;
            }
            int count = 0;
            if (std::strcmp(kind, "float") == 0)
                count = 1;
            else if (std::strcmp(kind, "float2") == 0)
                count = 2;
            else if (std::strcmp(kind, "float3") == 0)
                count = 3;
            else if (std::strcmp(kind, "float4") == 0)
                count = 4;
            // Other element names are ignored without a message.
            if (count == 0)
                continue;
            // Components without a number are 0.
            float numbers[4] = {0, 0, 0, 0};
            if (!ParseFloatList(value, numbers, count))
            {
                PostError("Material: The value of <%s name=\"%s\"> holds a number longer than 15 characters; the property is skipped.",
                          kind, name);
                continue;
            }
            // A number replacing a texture gives that texture back.
            ReleaseTexture(this->defaultParameters.Find(name));
            switch (count)
            {
            case 1:
                this->defaultParameters.Set(name, numbers[0]);
                break;
            case 2:
                this->defaultParameters.Set(name, glm::vec2(numbers[0], numbers[1]));
                break;
            case 3:
                this->defaultParameters.Set(name, glm::vec3(numbers[0], numbers[1], numbers[2]));
                break;
            default:
                this->defaultParameters.Set(name, glm::vec4(numbers[0], numbers[1], numbers[2], numbers[3]));
                break;
            }
        }
        return true;
    }
}
