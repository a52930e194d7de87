#include "FakeDriver.h"

#include <braxgl/Driver.h>
#include <braxgl/Enums.h>

#include "ContextList.h"
#include "ExtensionList.h"
#include "Sections.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace
{
    FakeDriver* current = nullptr;

    const GLubyte* BRAXGL_APIENTRY GetString(GLenum name)
    {
        if (name == GL_VERSION)
            return reinterpret_cast<const GLubyte*>(current->version.c_str());
        if (name == GL_EXTENSIONS)
        {
            ++current->extensionStringReads;
            return reinterpret_cast<const GLubyte*>(current->extensions.c_str());
        }
        return nullptr;
    }

    const GLubyte* BRAXGL_APIENTRY GetStringi(GLenum name, GLuint index)
    {
        if (name != GL_EXTENSIONS || index >= current->indexedNames.size())
            return nullptr;
        return reinterpret_cast<const GLubyte*>(current->indexedNames[index].c_str());
    }

    void BRAXGL_APIENTRY GetIntegerv(GLenum name, GLint* value)
    {
        current->calls.push_back("glGetIntegerv");
        // A context before 3.0 does not know GL_NUM_EXTENSIONS and leaves the value alone.
        if (name == GL_NUM_EXTENSIONS && !current->indexedNames.empty())
        {
            ++current->extensionStringReads;
            *value = static_cast<GLint>(current->indexedNames.size());
        }
        else if (name != GL_NUM_EXTENSIONS && value != nullptr)
            *value = 7;
    }

    void BRAXGL_APIENTRY Enable(GLenum) { current->calls.push_back("glEnable"); }
    void BRAXGL_APIENTRY Disable(GLenum) { current->calls.push_back("glDisable"); }
    GLboolean BRAXGL_APIENTRY IsEnabled(GLenum)
    {
        current->calls.push_back("glIsEnabled");
        return 0;
    }
    void BRAXGL_APIENTRY GetFloatv(GLenum, GLfloat* value)
    {
        current->calls.push_back("glGetFloatv");
        if (value != nullptr)
            *value = 7;
    }
    void BRAXGL_APIENTRY GetBooleanv(GLenum, GLboolean* value)
    {
        current->calls.push_back("glGetBooleanv");
        if (value != nullptr)
            *value = 0;
    }

    const char* BRAXGL_APIENTRY GetWGLExtensionsString(HDC deviceContext)
    {
        current->wglStringDeviceContext = deviceContext;
        return current->wglExtensions.c_str();
    }

    template <typename Function>
    BraxGLproc Proc(Function function)
    {
        return reinterpret_cast<BraxGLproc>(function);
    }

    BraxGLproc GetProcAddress(const char* name)
    {
        if (current->missing.count(name) != 0)
            return nullptr;
        static const std::map<std::string, BraxGLproc> functions = {
            {"glGetString", Proc(&GetString)},   {"glGetStringi", Proc(&GetStringi)},
            {"glGetIntegerv", Proc(&GetIntegerv)}, {"glEnable", Proc(&Enable)},
            {"glDisable", Proc(&Disable)},       {"glIsEnabled", Proc(&IsEnabled)},
            {"glGetFloatv", Proc(&GetFloatv)},   {"glGetBooleanv", Proc(&GetBooleanv)},
        };
        auto function = functions.find(name);
        if (function != functions.end())
            return function->second;
        if (std::strcmp(name, "wglGetExtensionsStringARB") == 0)
            return current->hasWGLExtensionsString ? Proc(&GetWGLExtensionsString) : nullptr;
        return FakeDriver::AddressOf(name);
    }

    HGLRC GetCurrentContext(void)
    {
        return current->context;
    }

    HDC GetCurrentDC(void)
    {
        return current->deviceContext;
    }

    const BraxGLdriver driver = {GetProcAddress, GetCurrentContext, GetCurrentDC};
}

FakeDriver::FakeDriver()
{
    current = this;
    ClearEntryPointsAndFlags();
    braxglFreeExtensionList();
    braxglSetDriver(&driver);
}

FakeDriver::~FakeDriver()
{
    braxglSetDriver(nullptr);
    braxglFreeExtensionList();
    braxglCurrentContext = nullptr;
    BraxGLContextList_Free();
    current = nullptr;
}

BraxGLproc FakeDriver::AddressOf(const std::string& name)
{
    static std::map<std::string, uintptr_t> addresses;
    auto found = addresses.find(name);
    if (found == addresses.end())
        found = addresses.emplace(name, 0x100000 + 16 * addresses.size()).first;
    return reinterpret_cast<BraxGLproc>(found->second);
}

void ClearEntryPointsAndFlags()
{
    BraxGLproc none = nullptr;
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
    {
        std::memcpy(braxglEntryPoints[i].publicPointer, &none, sizeof none);
        std::memcpy(braxglEntryPoints[i].driverPointer, &none, sizeof none);
    }
    for (unsigned i = 0; i < braxglSectionCount; ++i)
        if (braxglSections[i].flag != nullptr)
            *braxglSections[i].flag = 0;
}
