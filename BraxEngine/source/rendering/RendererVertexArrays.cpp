/*
 * Uploads VertexArray data into GL buffers and draws it. SyncVertexArray makes the vertex and
 * index buffers on first use, binds both and re-sends whichever side is marked changed. Draw then
 * points the attribute arrays at byte offsets in the bound vertex buffer and draws indexed
 * triangles. SetVertexFormat tracks enabled arrays in Renderer::enabledAttributes, so each call
 * enables and disables only what differs from the previous format.
 */
#include <BraxEngine/Renderer.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexFormat.h>

#include <braxgl/braxgl.h>

#include "DeletionQueues.h"

#include <cstdint>

namespace BraxEngine
{
    // format.attributes holds pairs of attribute index and component count, and each attribute's
    // offset is the running sum of earlier counts. E.g. pairs (0,3),(1,2),(2,3) give offsets 0, 3
    // and 5 floats; with a size of 8 floats the stride is 32 bytes.
    void Renderer::SetVertexFormat(const VertexFormat& format, const float* data)
    {
        GLsizei stride = static_cast<GLsizei>(format.GetSize()) * static_cast<GLsizei>(sizeof(float));
        int offset = 0;
        uint32_t used = 0;
        for (int entry = 0; entry + 1 < format.count; entry += 2)
        {
            int attribute = format.attributes[entry];
            int components = format.attributes[entry + 1];
            // Indices outside 0..31 do not fit the 32-bit mask and are skipped.
            if (attribute < 0 || attribute >= 32)
                continue;
            uint32_t bit = 1u << attribute;
            // Bits of attributes still in use are cleared, so what is left afterwards names only
            // arrays the new format dropped. E.g. previous {0,1,2}, new {0,3}: 0 stays, 3 is
            // enabled, and 1 and 2 remain to be disabled.
            if (enabledAttributes & bit)
                enabledAttributes &= ~bit;  // stays enabled
            else
                glEnableVertexAttribArray(static_cast<GLuint>(attribute));
            // With a buffer bound the pointer is an offset into it, and data is null.
            const void* pointer = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(data) +
                                                                 static_cast<uintptr_t>(offset) * sizeof(float));
            glVertexAttribPointer(static_cast<GLuint>(attribute), components, GL_FLOAT, GL_FALSE, stride, pointer);
            offset += components;
            used |= bit;
        }
        // Arrays of the previous format that this one lacks.
        for (GLuint attribute = 0; enabledAttributes != 0; ++attribute)
        {
            uint32_t bit = 1u << attribute;
            if (enabledAttributes & bit)
            {
                glDisableVertexAttribArray(attribute);
                enabledAttributes &= ~bit;
            }
        }
        enabledAttributes = used;
    }

    bool Renderer::SyncVertexArray(VertexArray* vertexArray)
    {
        if (vertexArray->rendererData == nullptr)
        {
            vertexArray->rendererData = new BufferRecord();
            glGenBuffers(1, &vertexArray->rendererData->vertexBuffer);
            glGenBuffers(1, &vertexArray->rendererData->indexBuffer);
        }
        BufferRecord* record = vertexArray->rendererData;
        glBindBuffer(GL_ARRAY_BUFFER, record->vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, record->indexBuffer);
        // Usage 1 maps to dynamic, 2 to stream, and anything else to static.
        GLenum usage = vertexArray->usage == 1 ? GL_DYNAMIC_DRAW : vertexArray->usage == 2 ? GL_STREAM_DRAW
                                                                                          : GL_STATIC_DRAW;
        if (vertexArray->verticesChanged)
        {
            // Four bytes per float, e.g. 4 vertices of a 2-float format are 32 bytes.
            GLsizeiptr size = static_cast<GLsizeiptr>(vertexArray->vertexCount) *
                              static_cast<GLsizeiptr>(vertexArray->format.GetSize()) * 4;
            glBufferData(GL_ARRAY_BUFFER, size, vertexArray->vertices, usage);
            vertexArray->verticesChanged = false;
        }
        if (vertexArray->indicesChanged)
        {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexArray->indexCount) * 4,
                         vertexArray->indices, usage);
            vertexArray->indicesChanged = false;
        }
        // Always true in this code; Draw still checks it.
        return true;
    }

    void Renderer::Draw(VertexArray* vertexArray)
    {
        if (!SyncVertexArray(vertexArray))
            return;
        // A null base makes each attribute pointer a byte offset into the array buffer that
        // SyncVertexArray left bound.
        SetVertexFormat(vertexArray->format, nullptr);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertexArray->indexCount), GL_UNSIGNED_INT, nullptr);
    }

    void Renderer::OnVertexArrayDeleted(VertexArray* vertexArray)
    {
        DeletionQueues::QueueBuffers(vertexArray->rendererData);
        vertexArray->rendererData = nullptr;
    }
}
