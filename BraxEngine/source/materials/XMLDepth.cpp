/*
 * Measures how deeply XML text nests before it is parsed. When the text goes past the shared
 * limit, it posts an error naming the owner, and the file when one is given, and returns true to
 * refuse the text.
 */
#include "XMLDepth.h"

#include <BraxEngine/Log.h>

#include <BraxCore/XMLNesting.h>

namespace BraxEngine
{
    bool RefuseDeepXML(const char* text, const char* owner, const char* fileName)
    {
        if (!BraxCore::XML::NestsDeeperThan(text, BraxCore::XML::deepestNesting))
            return false;
        if (fileName != nullptr)
            PostError("%s: %s - Elements are nested deeper than %d levels.", owner, fileName, BraxCore::XML::deepestNesting);
        else
            PostError("%s: Elements are nested deeper than %d levels.", owner, BraxCore::XML::deepestNesting);
        return true;
    }
}
