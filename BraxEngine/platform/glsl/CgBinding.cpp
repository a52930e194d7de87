/*
 * Binds and unbinds linked GLSL programs and keeps the current one in CgRuntime::boundProgram,
 * which the uniform setters compare against to decide between uploading at once and deferring.
 * Binding flushes every pending value and, when the program's context manages textures, binds each
 * sampler's texture to its unit. The profile enable flags are only recorded.
 */
#include "CgRecords.h"

namespace
{
    bool vertexProfileEnabled = false;
    bool fragmentProfileEnabled = false;

    // The texture target a sampler type binds to; 2D and 2D shadow samplers, and any unlisted
    // type, use GL_TEXTURE_2D.
    GLenum SamplerTarget(GLenum type)
    {
        switch (type)
        {
        case GL_SAMPLER_1D:
        case GL_SAMPLER_1D_SHADOW:
            return GL_TEXTURE_1D;
        case GL_SAMPLER_3D:
            return GL_TEXTURE_3D;
        case GL_SAMPLER_CUBE:
            return GL_TEXTURE_CUBE_MAP;
        default:
            return GL_TEXTURE_2D;
        }
    }
}

void cgGLEnableProfile(CGprofile profile)
{
    if (profile == CG_PROFILE_GLSLV)
        vertexProfileEnabled = true;
    else if (profile == CG_PROFILE_GLSLF)
        fragmentProfileEnabled = true;
}

void cgGLDisableProfile(CGprofile profile)
{
    if (profile == CG_PROFILE_GLSLV)
        vertexProfileEnabled = false;
    else if (profile == CG_PROFILE_GLSLF)
        fragmentProfileEnabled = false;
}

void cgGLBindProgram(CGprogram program)
{
    // A null record or one with no linked GL program, such as a single-stage program not yet
    // loaded, clears the current program, so later setters defer instead of uploading.
    if (program == nullptr || program->program == 0)
    {
        glUseProgram(0);
        CgRuntime::boundProgram = nullptr;
        CgRuntime::CheckError("cgGLBindProgram()");
        return;
    }
    glUseProgram(program->program);
    CgRuntime::boundProgram = program;
    bool manageTextures = program->context->manageTextures;
    bool unitChanged = false;
    for (const std::unique_ptr<CGparameterRecord>& parameter : program->parameters)
    {
        // Values stored while another program was current reach this program's uniforms here, and
        // so does each sampler's unit index at the first bind.
        if (parameter->pending)
            CgRuntime::Upload(parameter.get());
        // A sampler with no texture set leaves its unit's binding as it is.
        if (manageTextures && parameter->unit >= 0 && parameter->texture != 0)
        {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(parameter->unit));
            glBindTexture(SamplerTarget(parameter->type), parameter->texture);
            unitChanged = true;
        }
    }
    // Whoever binds a texture next, to upload it, expects unit 0.
    if (unitChanged)
        glActiveTexture(GL_TEXTURE0);
    CgRuntime::CheckError("cgGLBindProgram()");
}

void cgGLUnbindProgram(CGprofile profile)
{
    CGprogramRecord* bound = CgRuntime::boundProgram;
    if (bound == nullptr)
        return;
    // A combined program has both stage flags, so unbinding either profile clears it.
    if ((profile == CG_PROFILE_GLSLV && bound->hasVertex) || (profile == CG_PROFILE_GLSLF && bound->hasFragment))
    {
        glUseProgram(0);
        CgRuntime::boundProgram = nullptr;
    }
}
