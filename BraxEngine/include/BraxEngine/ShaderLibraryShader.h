#pragma once

#include <BraxCore/List.h>

namespace BraxEngine
{
    // One named source of the shader library: a text of its own, or the
    // concatenation of the sources it includes, built on first use and kept.
    class ShaderLibraryShader
    {
    public:
        // The id is copied; null makes an unnamed source owned by its includer.
        explicit ShaderLibraryShader(const char* id);
        ~ShaderLibraryShader();

        ShaderLibraryShader(const ShaderLibraryShader&) = delete;
        ShaderLibraryShader& operator=(const ShaderLibraryShader&) = delete;

        // The source, built from the includes first when there is none yet.
        const char* GetSource();
        // A copy of the text; null gives an empty text.
        void SetSource(const char* text);
        void AddInclude(ShaderLibraryShader* shader);
        // An unnamed source of a copy of the text, owned by this one.
        void AddAnonymousInclude(const char* text);
        // The includes' sources, in order, with nothing between them. A source
        // reached again while it is being built closes an include cycle: it
        // stands for an empty text there, and the cycle is reported.
        void BuildSource();
        // Deletes the owned unnamed includes and empties both include lists.
        void ClearIncludes();
        // Drops includes and source: the entry is about to be defined anew.
        void Reset();

        char* id;
        BraxCore::List<ShaderLibraryShader*> includes;
        BraxCore::List<ShaderLibraryShader*> anonymousIncludes;
        char* source;

    private:
        bool building;
    };
}
