/*
 * Keeps one lazily created, sorted set of extension names for the current rendering context and
 * answers membership queries by binary search. A query rebuilds the set whenever the current
 * context or the driver generation differs from the ones it was built for. A rebuild frees the old
 * names, reads the GL names one by one or as a single space-separated string, and then adds the
 * WGL names. Each insert copies the name and keeps the array sorted with no duplicates.
 */
#include "ExtensionList.h"

#include <braxgl/Enums.h>

#include "Assert.h"
#include "DriverLookup.h"

#include <cstdlib>
#include <cstring>

BraxGLextensionList* ExtensionList = nullptr;

namespace
{
    typedef const GLubyte* (BRAXGL_APIENTRY* GetString)(GLenum name);
    typedef const GLubyte* (BRAXGL_APIENTRY* GetStringi)(GLenum name, GLuint index);
    typedef void (BRAXGL_APIENTRY* GetIntegerv)(GLenum name, GLint* value);
    typedef const char* (BRAXGL_APIENTRY* GetExtensionsStringARB)(HDC deviceContext);

    BraxGLprivateProc<GetString> getString = {"glGetString", nullptr, 0};
    BraxGLprivateProc<GetStringi> getStringi = {"glGetStringi", nullptr, 0};
    BraxGLprivateProc<GetIntegerv> getIntegerv = {"glGetIntegerv", nullptr, 0};

    void FreeNames(BraxGLextensionList* list)
    {
        for (uint32_t i = 0; i < list->count; ++i)
            std::free(list->names[i]);
        std::free(list->names);
        list->names = nullptr;
        list->capacity = 0;
        list->count = 0;
    }
}

BraxGLextensionSearch BraxGLextensionList_Find(const BraxGLextensionList* list, const char* name)
{
    BraxGLextensionSearch result = {false, 0};
    // Signed bounds: a name below the first one ends the search with hi = -1.
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(list->count) - 1;
    while (lo <= hi)
    {
        // index tracks the insertion point. In {"a","c","e"}, a search for "d" moves past "c" to
        // index 2, then stops below "e" with index 2 and found false.
        int64_t mid = (lo + hi) / 2;
        int order = std::strcmp(name, list->names[mid]);
        if (order == 0)
        {
            result.found = true;
            result.index = static_cast<uint32_t>(mid);
            return result;
        }
        if (order < 0)
        {
            hi = mid - 1;
            result.index = static_cast<uint32_t>(mid);
        }
        else
        {
            lo = mid + 1;
            result.index = static_cast<uint32_t>(mid + 1);
        }
    }
    return result;
}

void BraxGLextensionList_Insert(BraxGLextensionList* list, const char* text, int length)
{
    size_t size = length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
    char* copy = static_cast<char*>(std::malloc(size + 1));
    if (copy == nullptr)
        return;
    std::memcpy(copy, text, size);
    copy[size] = '\0';

    // The search uses the terminated copy, because text may continue past length bytes.
    BraxGLextensionSearch search = BraxGLextensionList_Find(list, copy);
    if (search.found)
    {
        std::free(copy);
        return;
    }
    uint32_t index = search.index;
    if (list->count + 1 > list->capacity)
    {
        // Capacity grows 0, 1, 3, 7, 15, and the names are copied into the new array around the
        // gap at index in a single pass.
        uint32_t capacity = list->capacity * 2 + 1;
        char** names = static_cast<char**>(std::malloc(capacity * sizeof(char*)));
        // A failed allocation drops the name and leaves the list unchanged.
        if (names == nullptr)
        {
            std::free(copy);
            return;
        }
        if (index > 0)
            std::memcpy(names, list->names, index * sizeof(char*));
        names[index] = copy;
        if (list->count > index)
            std::memcpy(names + index + 1, list->names + index, (list->count - index) * sizeof(char*));
        std::free(list->names);
        list->names = names;
        list->capacity = capacity;
    }
    else
    {
        // With room to spare, the tail from index moves up one slot in place; memmove is used
        // because the two ranges overlap.
        std::memmove(list->names + index + 1, list->names + index, (list->count - index) * sizeof(char*));
        list->names[index] = copy;
    }
    ++list->count;
}

void BraxGLextensionList_AddSpaceSeparated(BraxGLextensionList* list, const char* text)
{
    if (text == nullptr)
        return;
    const char* start = text;
    for (;;)
    {
        // A token's own first character never cuts it, so two spaces in a row
        // give a token that begins with a space, and the token after the last
        // cut is added even when it is empty.
        const char* end = *start != '\0' ? start + 1 : start;
        while (*end != '\0' && *end != ' ')
            ++end;
        BraxGLextensionList_Insert(list, start, static_cast<int>(end - start));
        if (*end == '\0')
            return;
        start = end + 1;
    }
}

void BraxGLextensionList_Rebuild(HGLRC renderingContext)
{
    BRAXGL_ASSERT(ExtensionList != NULL);
    // Freeing resets capacity and count to 0, so the first insert afterwards allocates a fresh
    // array.
    FreeNames(ExtensionList);
    // The context and generation are recorded before the null check, so a query without a current
    // context does not rebuild again until one of them changes.
    ExtensionList->renderingContext = renderingContext;
    ExtensionList->driverGeneration = braxglGetDriverGeneration();
    // Without a current context the driver has nothing to say: the set stays empty.
    if (renderingContext == nullptr)
        return;

    GetString string = getString.Get();
    GetStringi stringi = getStringi.Get();
    GetIntegerv integerv = getIntegerv.Get();
    GLint count = 0;
    // The indexed query is used when both functions resolve and it reports at least one name;
    // otherwise the single GL_EXTENSIONS string is split.
    if (stringi != nullptr && integerv != nullptr)
        integerv(GL_NUM_EXTENSIONS, &count);
    if (count >= 1)
    {
        for (GLint i = 0; i < count; ++i)
        {
            const char* name = reinterpret_cast<const char*>(stringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name != nullptr)
                BraxGLextensionList_Insert(ExtensionList, name, -1);
        }
    }
    else if (string != nullptr)
        BraxGLextensionList_AddSpaceSeparated(ExtensionList, reinterpret_cast<const char*>(string(GL_EXTENSIONS)));

    GetExtensionsStringARB wglString =
        reinterpret_cast<GetExtensionsStringARB>(braxglGetProcAddress("wglGetExtensionsStringARB"));
    // WGL names join the same set. Without the lookup, the empty string is split instead, and
    // AddSpaceSeparated turns it into one empty name.
    if (wglString != nullptr)
        BraxGLextensionList_AddSpaceSeparated(ExtensionList, wglString(braxglGetDriver()->getCurrentDC()));
    else
        BraxGLextensionList_AddSpaceSeparated(ExtensionList, "");
}

int braxglIsExtensionSupported(const char* name)
{
    if (name == nullptr)
        return 0;
    if (ExtensionList == nullptr)
    {
        ExtensionList = static_cast<BraxGLextensionList*>(std::calloc(1, sizeof(BraxGLextensionList)));
        if (ExtensionList == nullptr)
            return 0;
        ExtensionList->driverGeneration = braxglGetDriverGeneration();
    }
    // calloc leaves renderingContext null, so a first query with no current context and an
    // unchanged generation answers from the empty set without reading the driver.
    HGLRC current = braxglGetDriver()->getCurrentContext();
    if (current != ExtensionList->renderingContext || ExtensionList->driverGeneration != braxglGetDriverGeneration())
        BraxGLextensionList_Rebuild(current);
    return BraxGLextensionList_Find(ExtensionList, name).found ? 1 : 0;
}

void braxglFreeExtensionList(void)
{
    if (ExtensionList == nullptr)
        return;
    FreeNames(ExtensionList);
    std::free(ExtensionList);
    ExtensionList = nullptr;
}
