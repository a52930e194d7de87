/*
 * Compiles an engine Shader's Cg sources into one program on first use, keeps it in the shader's
 * renderer record, and binds it with the profiles it uses. SetShader makes the shader current in
 * Renderer::state and applies its pending parameters. Every parameter setter writes to the current
 * program and does nothing when there is none. Deleted shaders are queued, and the current one is
 * dropped through ForgetDeletedShader before it is read or replaced.
 */
#include <BraxEngine/Log.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>

#include "Cg.h"
#include "DeletionQueues.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace BraxEngine
{
    namespace
    {
        // Drops a deleted current shader first, so it never yields a deleted shader's program; it
        // returns null when no shader is current or the current one has no record.
        CGprogram CurrentProgram()
        {
            Renderer::ForgetDeletedShader();
            Shader* shader = Renderer::state.currentShader;
            if (shader == nullptr || shader->rendererData == nullptr)
                return nullptr;
            return shader->rendererData->program;
        }

        // A value reaches the GL program only through a bind on that renderer.
        void AfterParameterSet(CGprogram program)
        {
            if (Renderer::isChromium)
                cgGLBindProgram(program);
        }

        // The runtime reads as many floats as the uniform's type holds, which may
        // be more than the value has: they come from a zero-padded copy.
        void SetMatrix(const char* name, const float* values, size_t count)
        {
            CGprogram program = CurrentProgram();
            if (program == nullptr)
                return;
            // For a mat3, 9 floats are copied and the last 7 stay zero; the callers here pass at
            // most 16.
            float padded[16] = {};
            std::memcpy(padded, values, sizeof(float) * count);
            // Column-major, matching glm's storage, so value_ptr is passed without transposing.
            cgGLSetMatrixParameterfc(cgGetNamedParameter(program, name), padded);
            AfterParameterSet(program);
        }

        // Compiles each domain with entry point main and logs the listing after each. If both
        // compile, they are combined and the halves destroyed; if only one compiles, it is used
        // alone. The record's flags mark which profiles the result needs.
        CGprogram BuildProgram(Shader* shader, ProgramRecord* record)
        {
            CGprogram vertex = cgCreateProgram(Renderer::cgContext, CG_SOURCE, shader->vertexSource,
                                               Renderer::vertexProfile, "main", nullptr);
            Renderer::LogCgListing(shader->vertexSource);
            CGprogram fragment = cgCreateProgram(Renderer::cgContext, CG_SOURCE, shader->fragmentSource,
                                                 Renderer::fragmentProfile, "main", nullptr);
            Renderer::LogCgListing(shader->fragmentSource);

            if (vertex != nullptr && fragment != nullptr)
            {
                CGprogram program = cgCombinePrograms2(vertex, fragment);
                // The halves are destroyed whether or not combining succeeded.
                cgDestroyProgram(vertex);
                cgDestroyProgram(fragment);
                const char* listing = cgGetLastListing(Renderer::cgContext);
                if (listing != nullptr)
                    Log("%s", listing);
                if (program == nullptr)
                {
                    PostError("Error creating shader. The vertex and fragment programs failed to link.");
                    return nullptr;
                }
                record->vertexProfileUsed = true;
                record->fragmentProfileUsed = true;
                return program;
            }
            if (vertex != nullptr)
            {
                record->vertexProfileUsed = true;
                return vertex;
            }
            if (fragment != nullptr)
            {
                record->fragmentProfileUsed = true;
                return fragment;
            }
            PostError("Error creating shader. All domains failed to compile.");
            return nullptr;
        }
    }

    bool Renderer::SyncShader(Shader* shader)
    {
        if (shader == nullptr)
            return false;
        if (shader->rendererData == nullptr)
        {
            // The record is attached before the build, so a later call finds it and does not
            // compile again, even after a failure.
            ProgramRecord* record = new ProgramRecord();
            shader->rendererData = record;
            CGprogram program = BuildProgram(shader, record);
            if (program == nullptr)
                return false;
            // Loading may still fail; the flags are then cleared so later binds disable both
            // profiles.
            cgGLLoadProgram(program);
            if (!cgGLIsProgramLoaded(program))
            {
                LogCgListing(nullptr);
                PostError("Error creating shader. The program failed to link.");
                cgDestroyProgram(program);
                record->vertexProfileUsed = false;
                record->fragmentProfileUsed = false;
                return false;
            }
            record->program = program;
        }

        // A shader that failed to build keeps program 0: it binds none.
        ProgramRecord* record = shader->rendererData;
        // A profile the program has no code for is disabled.
        if (record->vertexProfileUsed)
            cgGLEnableProfile(vertexProfile);
        else
            cgGLDisableProfile(vertexProfile);
        if (record->fragmentProfileUsed)
            cgGLEnableProfile(fragmentProfile);
        else
            cgGLDisableProfile(fragmentProfile);
        cgGLBindProgram(record->program);
        return true;
    }

    void Renderer::SetShader(Shader* shader)
    {
        // Before the cache is compared or replaced: a new shader may have the
        // place of one deleted since.
        ForgetDeletedShader();
        // On success the shader becomes current before its pending parameters are applied, and
        // they are then cleared so each is applied once.
        if (shader != nullptr && SyncShader(shader))
        {
            state.currentShader = shader;
            shader->pendingParameters.ApplyToCurrentShader();
            shader->pendingParameters.Clear();
            return;
        }
        // A null shader or a failed sync unbinds and disables both profiles; with no current
        // shader, the parameter setters do nothing.
        cgGLUnbindProgram(vertexProfile);
        cgGLUnbindProgram(fragmentProfile);
        cgGLDisableProfile(vertexProfile);
        cgGLDisableProfile(fragmentProfile);
        state.currentShader = nullptr;
    }

    void Renderer::SetShaderParameter(const char* name, float value)
    {
        CGprogram program = CurrentProgram();
        if (program == nullptr)
            return;
        cgGLSetParameter1f(cgGetNamedParameter(program, name), value);
        AfterParameterSet(program);
    }

    void Renderer::SetShaderParameter(const char* name, const glm::vec2& value)
    {
        CGprogram program = CurrentProgram();
        if (program == nullptr)
            return;
        cgGLSetParameter2f(cgGetNamedParameter(program, name), value.x, value.y);
        AfterParameterSet(program);
    }

    void Renderer::SetShaderParameter(const char* name, const glm::vec3& value)
    {
        CGprogram program = CurrentProgram();
        if (program == nullptr)
            return;
        cgGLSetParameter3f(cgGetNamedParameter(program, name), value.x, value.y, value.z);
        AfterParameterSet(program);
    }

    void Renderer::SetShaderParameter(const char* name, const glm::vec4& value)
    {
        CGprogram program = CurrentProgram();
        if (program == nullptr)
            return;
        cgGLSetParameter4f(cgGetNamedParameter(program, name), value.x, value.y, value.z, value.w);
        AfterParameterSet(program);
    }

    void Renderer::SetShaderParameter(const char* name, const glm::mat2& value)
    {
        SetMatrix(name, glm::value_ptr(value), 4);
    }

    void Renderer::SetShaderParameter(const char* name, const glm::mat3& value)
    {
        SetMatrix(name, glm::value_ptr(value), 9);
    }

    void Renderer::SetShaderParameter(const char* name, const glm::mat4& value)
    {
        SetMatrix(name, glm::value_ptr(value), 16);
    }

    // Clears the current shader when the deletion queues report it among the deleted ones.
    void Renderer::ForgetDeletedShader()
    {
        if (DeletionQueues::TakeDeletedShaders(state.currentShader))
            state.currentShader = nullptr;
    }

    void Renderer::OnShaderDeleted(Shader* shader)
    {
        // A deleted shader must not stay current, or its parameters would be
        // read; but the cache is the main thread's, and this may be another.
        DeletionQueues::QueueDeletedShader(shader);
        // The program goes to the deletion queues rather than being destroyed here, and the record
        // is detached from the shader at once.
        DeletionQueues::QueueProgram(shader->rendererData);
        shader->rendererData = nullptr;
    }
}
