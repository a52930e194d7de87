/*
 * Holds the GLSL sources of the GUI's three shaders and builds each Shader on its first request,
 * keeping it in a file-scope pointer so later requests return the same object. Quad and text share
 * one fragment source that multiplies the texture sample by Color. Text differs only in adding the
 * Offset uniform to each position, and the shadow pair passes a per-vertex colour straight
 * through. Release destroys all three and nulls the pointers, so a later request builds fresh
 * ones.
 */
#include "GUIShaders.h"

#include <BraxEngine/Shader.h>

namespace BraxEngine
{
    namespace
    {
        const char* const quadVertex =
            "uniform mat4 Projection;\n"
            "attribute vec2 Position;\n"
            "attribute vec2 TexCoord;\n"
            "varying vec2 uv;\n"
            "void main()\n"
            "{\n"
            "    uv = TexCoord;\n"
            "    gl_Position = Projection * vec4(Position, 0.0, 1.0);\n"
            "}\n";

        // Offset moves the whole mesh: with Offset (10, 20), a glyph vertex at (5, 5) lands at
        // (15, 25) before projection.
        const char* const textVertex =
            "uniform mat4 Projection;\n"
            "uniform vec2 Offset;\n"
            "attribute vec2 Position;\n"
            "attribute vec2 TexCoord;\n"
            "varying vec2 uv;\n"
            "void main()\n"
            "{\n"
            "    uv = TexCoord;\n"
            "    gl_Position = Projection * vec4(Position + Offset, 0.0, 1.0);\n"
            "}\n";

        const char* const texturedFragment =
            "uniform sampler2D Texture;\n"
            "uniform vec4 Color;\n"
            "varying vec2 uv;\n"
            "void main()\n"
            "{\n"
            "    gl_FragColor = texture2D(Texture, uv) * Color;\n"
            "}\n";

        // The per-vertex colour is interpolated across each triangle, which makes the fade between
        // the inner and outer rectangles.
        const char* const shadowVertex =
            "uniform mat4 Projection;\n"
            "attribute vec2 Position;\n"
            "attribute vec4 Colour;\n"
            "varying vec4 colour;\n"
            "void main()\n"
            "{\n"
            "    colour = Colour;\n"
            "    gl_Position = Projection * vec4(Position, 0.0, 1.0);\n"
            "}\n";

        const char* const shadowFragment =
            "varying vec4 colour;\n"
            "void main()\n"
            "{\n"
            "    gl_FragColor = colour;\n"
            "}\n";

        Shader* quad = nullptr;
        Shader* text = nullptr;
        Shader* shadow = nullptr;

        // Takes the pointer by reference so that the first call stores the new shader in quad,
        // text or shadow.
        Shader* Get(Shader*& shader, const char* vertex, const char* fragment)
        {
            if (shader == nullptr)
                shader = new Shader(vertex, fragment);
            return shader;
        }

        void Destroy(Shader*& shader)
        {
            // Goes through Shader::Destroy, the same path GarbageCollector takes for shaders,
            // rather than deleting the object directly.
            if (shader != nullptr)
                shader->Destroy();
            shader = nullptr;
        }
    }

    namespace GUIShaders
    {
        Shader* Quad()
        {
            return Get(quad, quadVertex, texturedFragment);
        }

        Shader* Text()
        {
            return Get(text, textVertex, texturedFragment);
        }

        Shader* Shadow()
        {
            return Get(shadow, shadowVertex, shadowFragment);
        }

        void Release()
        {
            Destroy(quad);
            Destroy(text);
            Destroy(shadow);
        }
    }
}
