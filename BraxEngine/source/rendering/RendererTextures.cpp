/*
 * Pushes a Texture2D's pending changes to its GL texture object. SyncTexture2D creates the GL name
 * on first use, binds it, and sends only what the texture's dirty flags mark: filter settings,
 * wrap mode and changed mipmap levels, clearing each flag once sent. SetShaderParameter syncs a
 * texture before handing its GL name to a Cg sampler. OnTexture2DDeleted passes the GL record to
 * DeletionQueues instead of freeing it here.
 */
#include <BraxEngine/Log.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/Texture2D.h>

#include <braxgl/braxgl.h>

#include "Cg.h"
#include "DeletionQueues.h"

namespace BraxEngine
{
    namespace
    {
        bool IsListed(const BraxCore::Vector<uint32_t>& levels, uint32_t level)
        {
            for (uint32_t i = 0; i < levels.count; ++i)
                if (levels.buffer[i] == level)
                    return true;
            return false;
        }

        // Mipmap minification is chosen only when the valid range spans more than one level. A
        // range of just level 0 (first 0, last 0) gets plain GL_LINEAR or GL_NEAREST, and nearest
        // filtering also picks the nearest level.
        void SendFilter(Texture2D* texture)
        {
            uint32_t first = 0;
            uint32_t last = 0;
            texture->GetValidMipmapRange(first, last);
            bool linear = texture->filter == TextureFilter_Linear;
            GLint minFilter = last > first ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                           : (linear ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
            // GL knows the parameter only with the extension, and refuses values below 1.
            if (BraxGL_EXT_texture_filter_anisotropic != 0)
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                texture->anisotropy > 1 ? texture->anisotropy : 1);
        }

        // The same mode goes to both S and T; any wrapMode other than the two clamp values falls
        // through to GL_REPEAT.
        void SendWrapMode(Texture2D* texture)
        {
            GLint mode = texture->wrapMode == TextureWrapMode_Clamp         ? GL_CLAMP
                         : texture->wrapMode == TextureWrapMode_ClampToEdge ? GL_CLAMP_TO_EDGE
                                                                             : GL_REPEAT;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
        }

        // Uploads the changed levels of the valid range and drops their CPU copies.
        void SendLevels(Texture2D* texture)
        {
            uint32_t first = 0;
            uint32_t last = 0;
            texture->GetValidMipmapRange(first, last);
            // Base and max level confine sampling to the valid range, e.g. first 2, last 5 uses
            // levels 2 through 5.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(first));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(last));
            // Byte alignment lets rows of any width upload, e.g. a 3-pixel row of 3-byte pixels is
            // 9 bytes, not a multiple of 4; alignment goes back to GL's default of 4 afterwards.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (uint32_t level = first; level <= last && level < texture->mipmaps.count; ++level)
            {
                if (!IsListed(texture->changedLevels, level))
                    continue;
                BraxImage::Mipmap& mipmap = texture->GetMipmap(level);
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                             static_cast<GLint>(Renderer::GetGLInternalFormat(mipmap.format)),
                             static_cast<GLsizei>(mipmap.width), static_cast<GLsizei>(mipmap.height), 0,
                             Renderer::GetGLFormat(mipmap.format), Renderer::GetGLType(mipmap.format), mipmap.data);
                // Freed only after glTexImage2D, which has copied the pixels from client memory by
                // the time it returns.
                mipmap.FreeData();
            }
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        }
    }

    // Returns false only for a null texture, or for a float texture without ARB_texture_float;
    // that check comes before any allocation, so a refused texture keeps no record. Leaves the
    // texture bound to GL_TEXTURE_2D.
    bool Renderer::SyncTexture2D(Texture2D* texture)
    {
        if (texture == nullptr)
        {
            Log("Warning: Attempting to synchronize null texture.");
            return false;
        }
        if (texture->rendererData == nullptr)
        {
            if (BraxImage::GetFormatKind(texture->format) == BraxImage::ImageFormatKind_Float &&
                BraxGL_ARB_texture_float == 0)
            {
                Log("Error synchronizing Texture2D: Floating-point textures are not supported.");
                return false;
            }
            texture->rendererData = new TextureRecord();
            glGenTextures(1, &texture->rendererData->texture);
        }
        glBindTexture(GL_TEXTURE_2D, texture->rendererData->texture);
        if (texture->filterChanged)
        {
            SendFilter(texture);
            texture->filterChanged = false;
        }
        if (texture->wrapChanged)
        {
            SendWrapMode(texture);
            texture->wrapChanged = false;
        }
        // With no mipmaps, dataChanged stays set, so the levels go out on a later sync once there
        // are some.
        if (texture->dataChanged && texture->mipmaps.count > 0)
        {
            SendLevels(texture);
            texture->dataChanged = false;
            texture->changedLevels.count = 0;
        }
        return true;
    }

    // Does nothing without a current shader that has a Cg program. If the sync fails, the
    // parameter is left as it was, but the program is still bound.
    void Renderer::SetShaderParameter(const char* name, Texture2D* texture)
    {
        ForgetDeletedShader();
        Shader* shader = state.currentShader;
        if (shader == nullptr || shader->rendererData == nullptr || shader->rendererData->program == nullptr)
            return;
        CGprogram program = shader->rendererData->program;
        CGparameter parameter = cgGetNamedParameter(program, name);
        if (SyncTexture2D(texture))
            cgGLSetTextureParameter(parameter, texture->rendererData->texture);
        // The bind also binds the managed textures to their units.
        cgGLBindProgram(program);
    }

    // The GL record is queued through DeletionQueues rather than deleted here; clearing the
    // pointer means a later sync would make a fresh one.
    void Renderer::OnTexture2DDeleted(Texture2D* texture)
    {
        DeletionQueues::QueueTexture(texture->rendererData);
        texture->rendererData = nullptr;
    }
}
