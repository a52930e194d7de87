/*
 * Replaces the engine's OpenGL entry points and extension flags with fakes and puts the previous
 * pointers and flags back when the recording object goes away. Each fake logs its call as one line
 * of text into the recording object built last. A line is the call's name followed by its numeric
 * arguments as GLCall formats them, and tests compare those strings through Count, Has and From. A
 * few fakes answer from state: generated names come from one counter, kept shader sources decide
 * compile results, and link failure, framebuffer status and the uniform list come from the
 * recording object. Uniform locations follow a fixed numbering.
 */
#include "RecordingGL.h"

#include <cstdio>
#include <cstring>
#include <map>

// Lists every entry point the fakes replace, as an X-macro. The same list drives saving in Saved
// and restoring in the destructor, so a pointer assigned in InstallFakes but missing here would
// stay replaced after the recording ends.
#define RECORDING_GL_ENTRY_POINTS(X)                                                                              \
    X(glEnable) X(glDisable) X(glBlendFunc) X(glBlendEquation) X(glDepthFunc) X(glDepthMask) X(glCullFace)         \
    X(glViewport) X(glScissor) X(glClear) X(glClearColor) X(glClearDepth) X(glEnableVertexAttribArray)             \
    X(glDisableVertexAttribArray) X(glVertexAttribPointer) X(glGenBuffers) X(glBindBuffer) X(glBufferData)         \
    X(glDeleteBuffers) X(glDrawElements) X(glGenTextures) X(glBindTexture) X(glTexParameteri) X(glPixelStorei)     \
    X(glTexImage2D) X(glDeleteTextures) X(glGenFramebuffersEXT) X(glBindFramebufferEXT)                            \
    X(glFramebufferTexture2DEXT) X(glCheckFramebufferStatusEXT) X(glDeleteFramebuffersEXT) X(glDrawBuffers)        \
    X(wglSwapIntervalEXT) X(glCreateShader) X(glShaderSource) X(glCompileShader) X(glGetShaderiv)                  \
    X(glGetShaderInfoLog) X(glDeleteShader) X(glCreateProgram) X(glAttachShader) X(glBindAttribLocation)           \
    X(glLinkProgram) X(glGetProgramiv) X(glGetProgramInfoLog) X(glGetActiveUniform) X(glGetUniformLocation)        \
    X(glUseProgram) X(glUniform1f) X(glUniform2f) X(glUniform3f) X(glUniform4f) X(glUniform1i)                     \
    X(glUniformMatrix2fv) X(glUniformMatrix3fv) X(glUniformMatrix4fv) X(glDeleteProgram) X(glActiveTexture)        \
    X(glGetError)

// Lists the extension flags that the constructor sets and the destructor restores, through the
// same X-macro pattern.
#define RECORDING_GL_FLAGS(X)                                                                                     \
    X(BraxGL_ARB_texture_float) X(BraxGL_ARB_fragment_program) X(BraxGL_EXT_framebuffer_object)                    \
    X(BraxGL_EXT_texture_filter_anisotropic) X(BraxGL_WGL_EXT_swap_control) X(BraxGL_WGL_EXT_swap_control_tear)

// Every fake reaches its recording object through this pointer, for its calls, its framebuffer
// status, failLink and its uniforms.
RecordingGL* RecordingGL::current = nullptr;

// Holds a copy of each listed pointer and flag; each member is initialised from the global of the
// same name at the moment Saved is built.
struct RecordingGL::Saved
{
#define SAVE_POINTER(name) decltype(name) name##Saved = name;
    RECORDING_GL_ENTRY_POINTS(SAVE_POINTER)
#undef SAVE_POINTER
#define SAVE_FLAG(name) unsigned char name##Saved = name;
    RECORDING_GL_FLAGS(SAVE_FLAG)
#undef SAVE_FLAG
};

namespace
{
    // One counter hands out buffer, texture, framebuffer, shader and program names, so names never
    // repeat across kinds. The destructor does not reset it, so names keep rising from one
    // recording to the next.
    GLuint nextName = 1;
    // Each text is kept from glShaderSource until glDeleteShader or the destructor, because
    // compile status and info log are decided from it.
    std::map<GLuint, std::string> sources;    // shader -> its text

    // Appends the formatted call to the current recording.
    void Record(const char* name, std::initializer_list<double> arguments = {})
    {
        RecordingGL::current->calls.push_back(GLCall(name, arguments));
    }

    // Copies at most size - 1 characters and always writes a terminator. For example, "abc" into
    // size 3 gives "ab" and a length of 2; a size of zero or less gives n = 0.
    void CopyText(const std::string& text, GLsizei size, GLsizei* length, GLchar* buffer)
    {
        GLsizei n = static_cast<GLsizei>(text.size()) < size - 1 ? static_cast<GLsizei>(text.size()) : size - 1;
        if (n < 0)
            n = 0;
        std::memcpy(buffer, text.data(), static_cast<size_t>(n));
        buffer[n] = '\0';
        if (length != nullptr)
            *length = n;
    }

    // A shader fails exactly when its source contains "broken"; any other source compiles with an
    // empty log.
    std::string ShaderLog(GLuint shader)
    {
        return sources[shader].find("broken") != std::string::npos ? "0:1(1): error: broken source" : "";
    }

    void InstallFakes()
    {
        glEnable = [](GLenum cap) { Record("glEnable", {double(cap)}); };
        glDisable = [](GLenum cap) { Record("glDisable", {double(cap)}); };
        glBlendFunc = [](GLenum s, GLenum d) { Record("glBlendFunc", {double(s), double(d)}); };
        glBlendEquation = [](GLenum mode) { Record("glBlendEquation", {double(mode)}); };
        glDepthFunc = [](GLenum f) { Record("glDepthFunc", {double(f)}); };
        glDepthMask = [](GLboolean f) { Record("glDepthMask", {double(f)}); };
        glCullFace = [](GLenum mode) { Record("glCullFace", {double(mode)}); };
        glViewport = [](GLint x, GLint y, GLsizei w, GLsizei h) { Record("glViewport", {double(x), double(y), double(w), double(h)}); };
        glScissor = [](GLint x, GLint y, GLsizei w, GLsizei h) { Record("glScissor", {double(x), double(y), double(w), double(h)}); };
        glClear = [](GLbitfield mask) { Record("glClear", {double(mask)}); };
        glClearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { Record("glClearColor", {r, g, b, a}); };
        glClearDepth = [](GLdouble d) { Record("glClearDepth", {d}); };
        glEnableVertexAttribArray = [](GLuint i) { Record("glEnableVertexAttribArray", {double(i)}); };
        glDisableVertexAttribArray = [](GLuint i) { Record("glDisableVertexAttribArray", {double(i)}); };
        // The data pointer is recorded as its address value, which for a bound buffer is the byte
        // offset itself.
        glVertexAttribPointer = [](GLuint i, GLint size, GLenum type, GLboolean normalised, GLsizei stride, const void* p) {
            Record("glVertexAttribPointer", {double(i), double(size), double(type), double(normalised), double(stride),
                                             double(reinterpret_cast<uintptr_t>(p))});
        };
        // Fills every requested slot from the shared counter but records only the count.
        glGenBuffers = [](GLsizei n, GLuint* names) {
            for (GLsizei i = 0; i < n; ++i)
                names[i] = nextName++;
            Record("glGenBuffers", {double(n)});
        };
        glBindBuffer = [](GLenum target, GLuint name) { Record("glBindBuffer", {double(target), double(name)}); };
        glBufferData = [](GLenum target, GLsizeiptr size, const void*, GLenum usage) {
            Record("glBufferData", {double(target), double(size), double(usage)});
        };
        // Deletion records the count and only the first name; textures and framebuffers do the
        // same.
        glDeleteBuffers = [](GLsizei n, const GLuint* names) { Record("glDeleteBuffers", {double(n), double(names[0])}); };
        glDrawElements = [](GLenum mode, GLsizei count, GLenum type, const void*) {
            Record("glDrawElements", {double(mode), double(count), double(type)});
        };
        glGenTextures = [](GLsizei n, GLuint* names) {
            for (GLsizei i = 0; i < n; ++i)
                names[i] = nextName++;
            Record("glGenTextures", {double(n)});
        };
        glBindTexture = [](GLenum target, GLuint name) { Record("glBindTexture", {double(target), double(name)}); };
        glTexParameteri = [](GLenum target, GLenum name, GLint value) {
            Record("glTexParameteri", {double(target), double(name), double(value)});
        };
        glPixelStorei = [](GLenum name, GLint value) { Record("glPixelStorei", {double(name), double(value)}); };
        glTexImage2D = [](GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                          GLenum format, GLenum type, const void*) {
            Record("glTexImage2D", {double(target), double(level), double(internalFormat), double(w), double(h),
                                    double(border), double(format), double(type)});
        };
        glDeleteTextures = [](GLsizei n, const GLuint* names) { Record("glDeleteTextures", {double(n), double(names[0])}); };
        glGenFramebuffersEXT = [](GLsizei n, GLuint* names) {
            for (GLsizei i = 0; i < n; ++i)
                names[i] = nextName++;
            Record("glGenFramebuffersEXT", {double(n)});
        };
        glBindFramebufferEXT = [](GLenum target, GLuint name) { Record("glBindFramebufferEXT", {double(target), double(name)}); };
        glFramebufferTexture2DEXT = [](GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level) {
            Record("glFramebufferTexture2DEXT",
                   {double(target), double(attachment), double(textureTarget), double(texture), double(level)});
        };
        // Answers with the status held by the recording object, so a test can make framebuffer
        // setup fail.
        glCheckFramebufferStatusEXT = [](GLenum target) -> GLenum {
            Record("glCheckFramebufferStatusEXT", {double(target)});
            return RecordingGL::current->framebufferStatus;
        };
        glDeleteFramebuffersEXT = [](GLsizei n, const GLuint* names) {
            Record("glDeleteFramebuffersEXT", {double(n), double(names[0])});
        };
        // Each buffer is appended as an integer after the count, for example "glDrawBuffers 2"
        // followed by the two enum values.
        glDrawBuffers = [](GLsizei n, const GLenum* buffers) {
            std::string call = GLCall("glDrawBuffers", {double(n)});
            for (GLsizei i = 0; i < n; ++i)
                call += " " + std::to_string(buffers[i]);
            RecordingGL::current->calls.push_back(call);
        };
        // Always reports success.
        wglSwapIntervalEXT = [](int interval) -> int {
            Record("wglSwapIntervalEXT", {double(interval)});
            return 1;
        };
        glCreateShader = [](GLenum type) -> GLuint {
            Record("glCreateShader", {double(type)});
            return nextName++;
        };
        // The pieces are joined in order and replace any earlier source for that shader. The
        // lengths argument is ignored, so each piece is read up to its terminator.
        glShaderSource = [](GLuint shader, GLsizei count, const GLchar* const* texts, const GLint*) {
            std::string text;
            for (GLsizei i = 0; i < count; ++i)
                text += texts[i];
            sources[shader] = text;
            Record("glShaderSource", {double(shader), double(count)});
        };
        glCompileShader = [](GLuint shader) { Record("glCompileShader", {double(shader)}); };
        // The log length counts the terminator, so a log of n characters answers n + 1 and an
        // empty log answers 0. Any other query leaves the value untouched.
        glGetShaderiv = [](GLuint shader, GLenum name, GLint* value) {
            if (name == GL_COMPILE_STATUS)
                *value = ShaderLog(shader).empty() ? GL_TRUE : GL_FALSE;
            else if (name == GL_INFO_LOG_LENGTH)
            {
                std::string log = ShaderLog(shader);
                *value = log.empty() ? 0 : static_cast<GLint>(log.size() + 1);
            }
        };
        glGetShaderInfoLog = [](GLuint shader, GLsizei size, GLsizei* length, GLchar* buffer) {
            CopyText(ShaderLog(shader), size, length, buffer);
        };
        glDeleteShader = [](GLuint shader) {
            sources.erase(shader);
            Record("glDeleteShader", {double(shader)});
        };
        glCreateProgram = []() -> GLuint {
            Record("glCreateProgram");
            return nextName++;
        };
        glAttachShader = [](GLuint program, GLuint shader) { Record("glAttachShader", {double(program), double(shader)}); };
        glBindAttribLocation = [](GLuint program, GLuint index, const GLchar* name) {
            RecordingGL::current->calls.push_back(GLCall("glBindAttribLocation", {double(program), double(index)}) + " " + name);
        };
        glLinkProgram = [](GLuint program) { Record("glLinkProgram", {double(program)}); };
        // Link status, log length and uniform count all follow failLink, and a failed link reports
        // no active uniforms. The longest name length includes its terminator, so "b[0]" gives 5.
        glGetProgramiv = [](GLuint, GLenum name, GLint* value) {
            RecordingGL* gl = RecordingGL::current;
            if (name == GL_LINK_STATUS)
                *value = gl->failLink ? GL_FALSE : GL_TRUE;
            else if (name == GL_INFO_LOG_LENGTH)
                *value = gl->failLink ? 20 : 0;
            else if (name == GL_ACTIVE_UNIFORMS)
                *value = gl->failLink ? 0 : static_cast<GLint>(gl->uniforms.size());
            else if (name == GL_ACTIVE_UNIFORM_MAX_LENGTH)
            {
                size_t longest = 0;
                for (const RecordingGL::Uniform& uniform : gl->uniforms)
                    longest = uniform.name.size() + 1 > longest ? uniform.name.size() + 1 : longest;
                *value = static_cast<GLint>(longest);
            }
        };
        // Every program gets the same log text.
        glGetProgramInfoLog = [](GLuint, GLsizei size, GLsizei* length, GLchar* buffer) {
            CopyText("error: link failed", size, length, buffer);
        };
        // The index is used directly on the recording object's uniform list, so callers must stay
        // below the count from GL_ACTIVE_UNIFORMS.
        glGetActiveUniform = [](GLuint, GLuint index, GLsizei size, GLsizei* length, GLint* count, GLenum* type, GLchar* name) {
            const RecordingGL::Uniform& uniform = RecordingGL::current->uniforms[index];
            *count = uniform.size;
            *type = uniform.type;
            CopyText(uniform.name, size, length, name);
        };
        // Uniform i answers at 10 + i; element e of an array at 10 + 100 x e + i.
        glGetUniformLocation = [](GLuint, const GLchar* name) -> GLint {
            const std::vector<RecordingGL::Uniform>& uniforms = RecordingGL::current->uniforms;
            std::string wanted = name;
            for (size_t i = 0; i < uniforms.size(); ++i)
            {
                std::string reported = uniforms[i].name;
                // An array uniform matches only a bracketed element below its size. With uniforms
                // "a" and "b[0]" of size 3, "a" answers 10 and "b[2]" answers 10 + 200 + 1 = 211,
                // while "b" and "b[3]" answer -1.
                size_t bracket = reported.find('[');
                if (bracket == std::string::npos)
                {
                    if (reported == wanted)
                        return static_cast<GLint>(10 + i);
                    continue;
                }
                std::string base = reported.substr(0, bracket);
                for (GLint e = 0; e < uniforms[i].size; ++e)
                    if (wanted == base + "[" + std::to_string(e) + "]")
                        return static_cast<GLint>(10 + 100 * e + static_cast<GLint>(i));
            }
            // Any name not found answers -1.
            return -1;
        };
        glUseProgram = [](GLuint program) { Record("glUseProgram", {double(program)}); };
        glUniform1f = [](GLint l, GLfloat x) { Record("glUniform1f", {double(l), x}); };
        glUniform2f = [](GLint l, GLfloat x, GLfloat y) { Record("glUniform2f", {double(l), x, y}); };
        glUniform3f = [](GLint l, GLfloat x, GLfloat y, GLfloat z) { Record("glUniform3f", {double(l), x, y, z}); };
        glUniform4f = [](GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w) { Record("glUniform4f", {double(l), x, y, z, w}); };
        glUniform1i = [](GLint l, GLint x) { Record("glUniform1i", {double(l), double(x)}); };
        // Only chosen elements of the first matrix are recorded: the first and last of a 2×2 or
        // 3×3, and elements 0, 12 and 15 of a 4×4.
        glUniformMatrix2fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
            Record("glUniformMatrix2fv", {double(l), double(n), double(t), v[0], v[3]});
        };
        glUniformMatrix3fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
            Record("glUniformMatrix3fv", {double(l), double(n), double(t), v[0], v[8]});
        };
        glUniformMatrix4fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
            Record("glUniformMatrix4fv", {double(l), double(n), double(t), v[0], v[12], v[15]});
        };
        glDeleteProgram = [](GLuint program) { Record("glDeleteProgram", {double(program)}); };
        glActiveTexture = [](GLenum unit) { Record("glActiveTexture", {double(unit)}); };
        // Never reports an error and records nothing.
        glGetError = []() -> GLenum { return GL_NO_ERROR; };
    }
}

// Each argument is written with %g after a space, so whole numbers print without a decimal point
// and every value keeps at most six significant digits. For example, {0, 0, 640, 480} gives
// "glViewport 0 0 640 480", and 1234567 would print as 1.23457e+06.
std::string GLCall(const char* name, std::initializer_list<double> arguments)
{
    std::string text = name;
    for (double argument : arguments)
    {
        char number[32];
        std::snprintf(number, sizeof number, " %g", argument);
        text += number;
    }
    return text;
}

// Saved is built in the initialiser list before InstallFakes runs, so it captures the pointers in
// place beforehand. The flags then present every extension except swap control tear.
RecordingGL::RecordingGL() : saved(new Saved())
{
    current = this;
    InstallFakes();
    BraxGL_ARB_texture_float = 1;
    BraxGL_ARB_fragment_program = 1;
    BraxGL_EXT_framebuffer_object = 1;
    BraxGL_EXT_texture_filter_anisotropic = 1;
    BraxGL_WGL_EXT_swap_control = 1;
    BraxGL_WGL_EXT_swap_control_tear = 0;
}

RecordingGL::~RecordingGL()
{
// Restores every listed pointer and flag, then drops the kept shader sources and clears current;
// the name counter keeps its value.
#define RESTORE(name) name = saved->name##Saved;
    RECORDING_GL_ENTRY_POINTS(RESTORE)
    RECORDING_GL_FLAGS(RESTORE)
#undef RESTORE
    delete saved;
    sources.clear();
    current = nullptr;
}

// Counts calls whose text starts with the prefix, so "glUniform" also counts "glUniform1f" and
// "glUniformMatrix4fv".
int RecordingGL::Count(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& call : this->calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

// The whole formatted line, arguments included, must match exactly.
bool RecordingGL::Has(const std::string& call) const
{
    for (const std::string& made : this->calls)
        if (made == call)
            return true;
    return false;
}

// Returns the calls from the first one that starts with the prefix through to the end, or nothing
// when none does.
std::vector<std::string> RecordingGL::From(const std::string& prefix) const
{
    for (size_t i = 0; i < this->calls.size(); ++i)
        if (this->calls[i].compare(0, prefix.size(), prefix) == 0)
            return std::vector<std::string>(this->calls.begin() + static_cast<long>(i), this->calls.end());
    return {};
}
