/*
 * Implements the uniform setters and the upload they share with binding. Each setter checks the
 * uniform's declared GL type and copies the value into the record. Through Store, it then sends
 * the value at once when the record's program is bound, or marks it pending for cgGLBindProgram.
 * Upload turns the stored floats into the glUniform call for the type, and a sampler uploads its
 * texture unit instead of floats.
 */
#include "CgRecords.h"

#include <cstring>

namespace
{
    // Floats of a vector uniform; 0 for every other type, so the vector setters ignore matrices
    // and samplers.
    int FloatCount(GLenum type)
    {
        switch (type)
        {
        case GL_FLOAT:
            return 1;
        case GL_FLOAT_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
            return 4;
        default:
            return 0;
        }
    }

    // How many floats cgGLSetMatrixParameterfc reads from the caller's array, for example 9 for a
    // mat3.
    int MatrixFloatCount(GLenum type)
    {
        switch (type)
        {
        case GL_FLOAT_MAT2:
            return 4;
        case GL_FLOAT_MAT3:
            return 9;
        case GL_FLOAT_MAT4:
            return 16;
        default:
            return 0;
        }
    }

    // Keeps the value and sends it now when its program is current, else at its next bind.
    void Store(CGparameterRecord* parameter, const float* values, int count)
    {
        // Vectors always store 4 floats and Upload reads only as many as the type has:
        // cgGLSetParameter2f on a vec3 stores (x, y, 0, 0) and uploads (x, y, 0).
        std::memcpy(parameter->values, values, sizeof(float) * static_cast<size_t>(count));
        if (parameter->program == CgRuntime::boundProgram)
        {
            CgRuntime::Upload(parameter);
            CgRuntime::CheckError("cgGLSetParameter()");
        }
        else
            parameter->pending = true;
    }

    void SetVector(CGparameterRecord* parameter, float x, float y, float z, float w)
    {
        if (parameter == nullptr || FloatCount(parameter->type) == 0)
            return;
        const float values[4] = {x, y, z, w};
        Store(parameter, values, 4);
    }
}

namespace CgRuntime
{
    void Upload(CGparameterRecord* parameter)
    {
        // Cleared first, so a later bind of the same program does not send the value again.
        parameter->pending = false;
        const float* v = parameter->values;
        switch (parameter->type)
        {
        case GL_FLOAT:
            glUniform1f(parameter->location, v[0]);
            return;
        case GL_FLOAT_VEC2:
            glUniform2f(parameter->location, v[0], v[1]);
            return;
        case GL_FLOAT_VEC3:
            glUniform3f(parameter->location, v[0], v[1], v[2]);
            return;
        case GL_FLOAT_VEC4:
            glUniform4f(parameter->location, v[0], v[1], v[2], v[3]);
            return;
        case GL_FLOAT_MAT2:
            glUniformMatrix2fv(parameter->location, 1, GL_FALSE, v);
            return;
        case GL_FLOAT_MAT3:
            glUniformMatrix3fv(parameter->location, 1, GL_FALSE, v);
            return;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(parameter->location, 1, GL_FALSE, v);
            return;
        // A sampler sends the unit it was given when uniforms were learned; any other unlisted
        // type has no unit and sends nothing.
        default:
            if (parameter->unit >= 0)
                glUniform1i(parameter->location, parameter->unit);
            return;
        }
    }
}

CGparameter cgGetNamedParameter(CGprogram program, const char* name)
{
    if (program == nullptr || name == nullptr)
        return nullptr;
    auto found = program->parametersByName.find(name);
    return found != program->parametersByName.end() ? found->second : nullptr;
}

void cgGLSetParameter1f(CGparameter parameter, float x)
{
    SetVector(parameter, x, 0, 0, 0);
}

void cgGLSetParameter2f(CGparameter parameter, float x, float y)
{
    SetVector(parameter, x, y, 0, 0);
}

void cgGLSetParameter3f(CGparameter parameter, float x, float y, float z)
{
    SetVector(parameter, x, y, z, 0);
}

void cgGLSetParameter4f(CGparameter parameter, float x, float y, float z, float w)
{
    SetVector(parameter, x, y, z, w);
}

// Matrices are uploaded with transpose GL_FALSE, so the array must be column-major.
void cgGLSetMatrixParameterfc(CGparameter parameter, const float* values)
{
    if (parameter == nullptr || values == nullptr)
        return;
    int count = MatrixFloatCount(parameter->type);
    if (count != 0)
        Store(parameter, values, count);
}

void cgGLSetTextureParameter(CGparameter parameter, GLuint texture)
{
    // Only sampler records have a unit. The texture takes effect at the program's next
    // cgGLBindProgram with managed textures, not now.
    if (parameter != nullptr && parameter->unit >= 0)
        parameter->texture = texture;
}
