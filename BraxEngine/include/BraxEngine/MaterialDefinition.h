#pragma once

#include <BraxCore/String.h>
#include <BraxEngine/ShaderParameterCache.h>

namespace BraxEngine
{
    // One material file: the shader-library ids of its four shading channels and
    // its default uniform values. Owned by MaterialLibrary.
    class MaterialDefinition
    {
    public:
        MaterialDefinition();
        // Gives back the textures of the defaults to Texture2DLibrary.
        ~MaterialDefinition();

        MaterialDefinition(const MaterialDefinition&) = delete;
        MaterialDefinition& operator=(const MaterialDefinition&) = delete;

        // False without a message when the file cannot be read.
        bool LoadFromFile(const char* fileName);
        // Parses the text in place; false, reported, on a parse error or
        // without a <material> element.
        bool LoadFromXML(char* text);

        BraxCore::String diffuseShaderID;
        BraxCore::String emissiveShaderID;
        BraxCore::String shininessShaderID;
        BraxCore::String normalShaderID;
        ShaderParameterCache defaultParameters;
    };

    // Reads up to count whitespace-separated numbers of the text into the array
    // as strtod reads them (a token that is no number reads as 0); elements
    // without a number are left as they are. False, with nothing stored from
    // that token on, when a token is longer than 15 characters.
    bool ParseFloatList(const char* text, float* values, int count);
}
