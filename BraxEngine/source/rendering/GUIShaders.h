#pragma once

namespace BraxEngine
{
    class Shader;

    // The three shaders the GUI is drawn with, made at their first request and
    // kept until the renderer shuts down. Attributes: "Position" and "TexCoord"
    // or "Colour"; uniforms: "Projection", "Color", "Texture" and, for text,
    // "Offset".
    namespace GUIShaders
    {
        Shader* Quad();
        Shader* Text();
        Shader* Shadow();
        void Release();
    }
}
