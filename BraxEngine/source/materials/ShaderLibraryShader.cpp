/*
 * Assembles a shader's text either from a source set directly or by joining, in order, the texts
 * of the shaders it includes. The text is built on the first GetSource and cached until Reset.
 * BuildSource recurses through each include's GetSource. A per-object building flag guards that
 * recursion against cycles, and a per-thread depth counter guards it against deep chains.
 * Anonymous includes are made from text, owned by the shader and deleted in ClearIncludes; shaders
 * added with AddInclude are never deleted here.
 */
#include <BraxEngine/ShaderLibraryShader.h>

#include <BraxEngine/Log.h>

#include <BraxCore/Assert.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace BraxEngine
{
    namespace
    {
        // Sources nest no deeper than this: a longer chain of includes from a
        // file would exhaust the stack of the recursive build.
        constexpr int maxIncludeDepth = 256;
        // Raised and lowered around each include's GetSource, so it counts the builds nested on
        // this thread only.
        thread_local int includeDepth = 0;

        // The copy comes from malloc, NUL included, so it is released with free; a null text gives
        // null, which is how an anonymous shader gets a null id.
        char* CopyText(const char* text)
        {
            if (text == nullptr)
                return nullptr;
            const size_t size = std::strlen(text) + 1;
            char* copy = static_cast<char*>(std::malloc(size));
            BRAXCORE_ASSERT(copy != nullptr);
            std::memcpy(copy, text, size);
            return copy;
        }
    }

    ShaderLibraryShader::ShaderLibraryShader(const char* id)
        : id(CopyText(id)), includes(), anonymousIncludes(), source(nullptr), building(false)
    {
    }

    ShaderLibraryShader::~ShaderLibraryShader()
    {
        ClearIncludes();
        std::free(this->id);
        std::free(this->source);
    }

    const char* ShaderLibraryShader::GetSource()
    {
        // Null means not built yet; a built text, even an empty one, is non-null and is returned
        // without rebuilding.
        if (this->source == nullptr)
            BuildSource();
        return this->source;
    }

    void ShaderLibraryShader::SetSource(const char* text)
    {
        std::free(this->source);
        // A null text is stored as an empty string, so the shader counts as having a source and is
        // never built from its includes.
        this->source = CopyText(text != nullptr ? text : "");
    }

    void ShaderLibraryShader::AddInclude(ShaderLibraryShader* shader)
    {
        this->includes.Append(shader);
    }

    void ShaderLibraryShader::AddAnonymousInclude(const char* text)
    {
        // The shader goes into both lists: includes gives its place in the build order, and
        // anonymousIncludes marks it for deletion.
        ShaderLibraryShader* include = new ShaderLibraryShader(nullptr);
        include->SetSource(text);
        this->includes.Append(include);
        this->anonymousIncludes.Append(include);
    }

    void ShaderLibraryShader::BuildSource()
    {
        std::free(this->source);
        this->source = nullptr;
        // With source null and building true, a nested build that leads back here sees this shader
        // as unfinished and skips it instead of recursing forever.
        this->building = true;
        std::string built;
        for (BraxCore::ListItem<ShaderLibraryShader*>* item = this->includes.root; item != nullptr; item = item->next)
        {
            ShaderLibraryShader* include = item->value;
            if (include->source == nullptr && include->building)
            {
                PostError("ShaderLibrary - The include of '%s' in '%s' closes an include cycle; it adds nothing there.",
                          include->id != nullptr ? include->id : "", this->id != nullptr ? this->id : "");
                continue;
            }
            // Depth is tested only for an include that still needs building, since reading a
            // cached source does not recurse.
            if (include->source == nullptr && includeDepth >= maxIncludeDepth)
            {
                PostError("ShaderLibrary - The includes under '%s' nest deeper than %d levels; the deeper ones add nothing.",
                          this->id != nullptr ? this->id : "", maxIncludeDepth);
                continue;
            }
            // For a chain A→B→C, the depth is 1 while B builds and 2 while C builds.
            ++includeDepth;
            built += include->GetSource();
            --includeDepth;
        }
        this->building = false;
        // Even with no includes the result is a non-null empty text, so the build is not repeated.
        this->source = CopyText(built.c_str());
    }

    void ShaderLibraryShader::ClearIncludes()
    {
        for (BraxCore::ListItem<ShaderLibraryShader*>* item = this->anonymousIncludes.root; item != nullptr; item = item->next)
            delete item->value;
        this->anonymousIncludes.Clear();
        this->includes.Clear();
    }

    void ShaderLibraryShader::Reset()
    {
        ClearIncludes();
        std::free(this->source);
        this->source = nullptr;
    }
}
