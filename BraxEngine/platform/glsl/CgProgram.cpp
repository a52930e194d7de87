/*
 * Compiles GLSL stages into program records, links them into GL programs and learns each program's
 * uniforms. cgCreateProgram compiles one stage and registers the record with its context. The
 * record becomes usable either through cgCombinePrograms2, which links a vertex and a fragment
 * record into a new record, or through cgGLLoadProgram, which links the record's own shader. Link
 * binds the fixed attribute locations before linking and, on success, creates the parameter
 * records. Each failure writes the context's listing, with a "(0) : error :" message when GL gave
 * no log. Release then Forget undo a record: first its GL objects and parameters, then its entry
 * in the context and its memory.
 */
#include "CgRecords.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
    struct AttributeName
    {
        GLuint location;
        const char* name;
    };

    // Bound before every link so these names get locations 0 to 5 whatever the shader declares; GL
    // ignores a name the shader lacks.
    const AttributeName attributeNames[] = {
        {CG_ATTRIBUTE_POSITION, "Position"}, {CG_ATTRIBUTE_TEXCOORD, "TexCoord"},
        {CG_ATTRIBUTE_NORMAL, "Normal"},     {CG_ATTRIBUTE_TANGENT, "Tangent"},
        {CG_ATTRIBUTE_BITANGENT, "Bitangent"}, {CG_ATTRIBUTE_COLOUR, "Colour"},
    };

    // Also true for an empty string, so empty and whitespace-only sources both fail.
    bool IsBlank(const char* text)
    {
        for (; *text != '\0'; ++text)
            if (!std::isspace(static_cast<unsigned char>(*text)))
                return false;
        return true;
    }

    // True when the first line that is not blank is a #version directive.
    bool HasVersionLine(const char* text)
    {
        // Leading blank lines are skipped and spaces or tabs may follow '#'. Anything else first,
        // such as a // comment line, makes the answer false and the version 120 prefix is added.
        while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text)))
            ++text;
        if (*text != '#')
            return false;
        ++text;
        while (*text == ' ' || *text == '\t')
            ++text;
        return std::strncmp(text, "version", 7) == 0;
    }

    std::string ShaderLog(GLuint shader)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // A length of 0 or 1, just the terminator, means no log and gives an empty string.
        if (length <= 1)
            return std::string();
        std::string log(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        glGetShaderInfoLog(shader, length, &written, &log[0]);
        // The written count excludes the terminator, so the resize drops the trailing null.
        log.resize(static_cast<size_t>(std::max(written, 0)));
        return log;
    }

    std::string ProgramLog(GLuint program)
    {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        if (length <= 1)
            return std::string();
        std::string log(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        glGetProgramInfoLog(program, length, &written, &log[0]);
        log.resize(static_cast<size_t>(std::max(written, 0)));
        return log;
    }

    // Only these types get a texture unit; every other uniform type is stored without one.
    bool IsSampler(GLenum type)
    {
        switch (type)
        {
        case GL_SAMPLER_1D:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_1D_SHADOW:
        case GL_SAMPLER_2D_SHADOW:
            return true;
        default:
            return false;
        }
    }

    // Adds nothing and returns null when GL gives no location. nextUnit runs over the whole
    // program, so each sampler gets its own unit in the order GL lists the uniforms.
    CGparameterRecord* AddParameter(CGprogramRecord* record, const std::string& name, GLenum type, GLint& nextUnit)
    {
        GLint location = glGetUniformLocation(record->program, name.c_str());
        if (location < 0)
            return nullptr;
        std::unique_ptr<CGparameterRecord> parameter(new CGparameterRecord());
        parameter->program = record;
        parameter->location = location;
        parameter->type = type;
        if (IsSampler(type))
        {
            // The unit reaches the program at its first bind.
            parameter->unit = nextUnit++;
            // Pending makes cgGLBindProgram call Upload, which sends the unit with glUniform1i.
            parameter->pending = true;
        }
        CGparameterRecord* added = parameter.get();
        record->parameters.push_back(std::move(parameter));
        record->parametersByName[name] = added;
        return added;
    }

    // Every active uniform by name; an array by each element and its first
    // element also by the bare name.
    void LearnUniforms(CGprogramRecord* record)
    {
        GLint count = 0;
        GLint longest = 0;
        glGetProgramiv(record->program, GL_ACTIVE_UNIFORMS, &count);
        glGetProgramiv(record->program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
        // One byte beyond the longest name, and at least 2, so a name and its terminator always
        // fit.
        std::vector<GLchar> buffer(static_cast<size_t>(std::max(longest, 1)) + 1);
        GLint nextUnit = 0;
        for (GLint index = 0; index < count; ++index)
        {
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(record->program, static_cast<GLuint>(index), static_cast<GLsizei>(buffer.size()),
                               &length, &size, &type, buffer.data());
            std::string name(buffer.data(), static_cast<size_t>(std::max(length, 0)));
            // Built-in uniforms cannot be set with glUniform and are skipped.
            if (name.compare(0, 3, "gl_") == 0)
                continue;
            // GL names an array by its first element and gives its length in size. For example,
            // "Values[0]" with size 3 yields "Values[0]", "Values[1]" and "Values[2]", with
            // "Values" also mapped to element 0. A struct member such as "Light.Position" is added
            // under its whole name.
            size_t bracket = name.find('[');
            if (bracket == std::string::npos)
            {
                AddParameter(record, name, type, nextUnit);
                continue;
            }
            std::string base = name.substr(0, bracket);
            for (GLint element = 0; element < size; ++element)
            {
                CGparameterRecord* parameter =
                    AddParameter(record, base + "[" + std::to_string(element) + "]", type, nextUnit);
                // The bare name is added only when element 0 has a location.
                if (element == 0 && parameter != nullptr)
                    record->parametersByName[base] = parameter;
            }
        }
    }

    CGprogramRecord* NewProgram(CGcontext context)
    {
        CGprogramRecord* record = new CGprogramRecord();
        record->context = context;
        // Listing the record here lets cgDestroyContext free it.
        context->programs.push_back(record);
        return record;
    }
}

namespace CgRuntime
{
    bool Link(CGprogramRecord* record, GLuint vertexShader, GLuint fragmentShader)
    {
        GLuint program = glCreateProgram();
        if (program == 0)
        {
            record->context->listing = "(0) : error : no program object could be made";
            return false;
        }
        if (vertexShader != 0)
            glAttachShader(program, vertexShader);
        if (fragmentShader != 0)
            glAttachShader(program, fragmentShader);
        for (const AttributeName& attribute : attributeNames)
            glBindAttribLocation(program, attribute.location, attribute.name);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // The log is read before the program can be deleted. On success it still replaces the
        // listing, so warnings stay visible and an earlier message is cleared.
        std::string log = ProgramLog(program);
        if (linked != GL_TRUE)
        {
            record->context->listing = log.empty() ? "(0) : error : the program does not link" : log;
            glDeleteProgram(program);
            return false;
        }
        record->context->listing = log;
        record->program = program;
        // Learning comes only after a successful link, since uniform locations exist only then.
        LearnUniforms(record);
        return true;
    }

    void Release(CGprogramRecord* record, bool deleteGL)
    {
        // Clearing this stops setters from uploading into a program that no longer exists.
        if (boundProgram == record)
            boundProgram = nullptr;
        // cgDestroyContext passes false because the GL objects went with the GL context.
        if (deleteGL)
        {
            if (record->program != 0)
                glDeleteProgram(record->program);
            if (record->shader != 0)
                glDeleteShader(record->shader);
        }
        record->program = 0;
        record->shader = 0;
        // This frees the parameter records, so CGparameter handles from this program must not be
        // used afterwards.
        record->parameters.clear();
        record->parametersByName.clear();
    }
}

CGprogram cgCreateProgram(CGcontext context, CGenum programType, const char* source, CGprofile profile,
                          const char* entry, const char** arguments)
{
    if (context == nullptr)
        return nullptr;
    // Only the two GLSL profiles map to a stage; any other gives 0 and the error below.
    GLenum stage = profile == CG_PROFILE_GLSLV ? GL_VERTEX_SHADER : profile == CG_PROFILE_GLSLF ? GL_FRAGMENT_SHADER : 0;
    if (programType != CG_SOURCE || stage == 0)
    {
        context->listing = "(0) : error : only GLSL source programs are supported";
        return nullptr;
    }
    // Arguments may be null or a list whose first entry is null.
    if (entry == nullptr || std::strcmp(entry, "main") != 0 || (arguments != nullptr && arguments[0] != nullptr))
    {
        context->listing = "(0) : error : the entry point must be \"main\", without compiler arguments";
        return nullptr;
    }
    if (source == nullptr || IsBlank(source))
    {
        context->listing = "(0) : error : the source is empty";
        return nullptr;
    }

    GLuint shader = glCreateShader(stage);
    if (shader == 0)
    {
        context->listing = "(0) : error : no shader object could be made";
        return nullptr;
    }
    // "#line 1" keeps the messages' line numbers those of the given source.
    const GLchar* texts[2] = {"#version 120\n#line 1\n", source};
    // A source with its own #version line is sent alone. Otherwise the prefix goes first as a
    // separate string, so a source starting with "void main" compiles as version 120.
    bool versioned = HasVersionLine(source);
    glShaderSource(shader, versioned ? 1 : 2, versioned ? texts + 1 : texts, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // This is set even on success, so a warning-only compile keeps its log and a clean one clears
    // the previous listing.
    context->listing = ShaderLog(shader);
    if (compiled != GL_TRUE)
    {
        if (context->listing.empty())
            context->listing = "(0) : error : the source does not compile";
        glDeleteShader(shader);
        return nullptr;
    }
    CgRuntime::CheckError("cgCreateProgram()");

    // The record holds only the compiled shader and no GL program until it is loaded or combined.
    // Binding it before then clears the current program.
    CGprogramRecord* record = NewProgram(context);
    record->shader = shader;
    record->hasVertex = stage == GL_VERTEX_SHADER;
    record->hasFragment = stage == GL_FRAGMENT_SHADER;
    return record;
}

CGprogram cgCombinePrograms2(CGprogram vertexProgram, CGprogram fragmentProgram)
{
    if (vertexProgram == nullptr || fragmentProgram == nullptr)
        return nullptr;
    CGcontext context = vertexProgram->context;
    // Both records must share a context, still hold a shader and have the right stage;
    // cgCreateProgram sets exactly one stage flag per record.
    if (fragmentProgram->context != context || vertexProgram->shader == 0 || fragmentProgram->shader == 0 ||
        !vertexProgram->hasVertex || !fragmentProgram->hasFragment)
    {
        context->listing = "(0) : error : only a vertex and a fragment program of one context combine";
        return nullptr;
    }
    CGprogramRecord* record = NewProgram(context);
    record->hasVertex = true;
    record->hasFragment = true;
    // The two stage records keep their shaders, so they can be combined again.
    if (!CgRuntime::Link(record, vertexProgram->shader, fragmentProgram->shader))
    {
        // The listing outlives the record.
        std::string listing = context->listing;
        // The record has no GL program yet, because Link sets one only on success.
        cgDestroyProgram(record);
        context->listing = listing;
        return nullptr;
    }
    CgRuntime::CheckError("cgCombinePrograms2()");
    return record;
}

void cgDestroyProgram(CGprogram program)
{
    if (program == nullptr)
        return;
    CgRuntime::Release(program, true);
    CgRuntime::Forget(program);
}

namespace CgRuntime
{
    void Forget(CGprogramRecord* program)
    {
    // Forget makes no GL calls; Release must come first to free the GL objects and parameters.
    std::vector<CGprogramRecord*>& programs = program->context->programs;
    programs.erase(std::remove(programs.begin(), programs.end(), program), programs.end());
    delete program;
    }
}

void cgGLLoadProgram(CGprogram program)
{
    // A program already linked, one whose link failed before, or a combined record with no shader
    // of its own is left alone, so a failed link is not retried at every call.
    if (program == nullptr || program->program != 0 || program->linkFailed || program->shader == 0)
        return;
    // The single shader is attached only for its own stage, and the other slot gets 0, which Link
    // skips.
    bool linked = CgRuntime::Link(program, program->hasVertex ? program->shader : 0,
                                  program->hasFragment ? program->shader : 0);
    program->linkFailed = !linked;
    CgRuntime::CheckError("cgGLLoadProgram()");
}

CGbool cgGLIsProgramLoaded(CGprogram program)
{
    return program != nullptr && program->program != 0 ? CG_TRUE : CG_FALSE;
}
