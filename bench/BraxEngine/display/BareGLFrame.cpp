/*
 * Draws one deferred-lit frame with raw GL calls. Setup compiles and links eight programs, makes
 * seven screen-sized textures, three framebuffers, the mesh buffers and a quad, and caches the
 * uniform locations. Render runs a material pass into three targets, then additive lighting passes
 * that read the normals target, then a combiner pass into the colour texture, then a copy of that
 * texture to the window. Release deletes what Setup made. All three need a current context, and
 * Render relies on Setup having returned true.
 */
#include "BareGLFrame.h"

#include <cmath>

namespace
{
    const char* const versionHeader = "#version 120\n#line 1\n";

    // Returns the shader even when compilation fails, and overwrites error with that stage's log.
    // Build notices the failure only through the link status.
    GLuint Compile(GLenum stage, const std::string& source, std::string& error)
    {
        GLuint shader = glCreateShader(stage);
        const GLchar* texts[2] = {versionHeader, source.c_str()};
        glShaderSource(shader, 2, texts, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = log;
        }
        return shader;
    }

    // Leaves the new texture bound, which Setup uses to change the diffuse texture's wrap mode
    // straight afterwards.
    GLuint NewTexture(int width, int height, GLenum internalFormat, GLenum format, GLenum type, const void* data)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, data);
        return texture;
    }

    // glUniform1i acts on the program in use, so the caller must have called glUseProgram first.
    void BindSampler(GLint location, int unit, GLuint texture)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(location, unit);
    }

    // A zero-length vector comes back unchanged rather than being divided by zero.
    glm::vec3 Normalised(const glm::vec3& v)
    {
        float length = std::sqrt(glm::dot(v, v));
        return length > 0.0f ? v * (1.0f / length) : v;
    }
}

bool BareGLFrame::Build(Program& p, const std::string& vertex, const std::string& fragment)
{
    // A stage that fails to compile shows up as a link failure. error then holds the last compile
    // log followed by the link log.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, this->error);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, this->error);
    p.program = glCreateProgram();
    glAttachShader(p.program, vs);
    glAttachShader(p.program, fs);
    // Attribute indices 0 to 4 are bound before the link so they match the order BindMesh sets up
    // in each vertex.
    const char* attributes[] = {"Position", "TexCoord", "Normal", "Tangent", "Bitangent"};
    for (GLuint i = 0; i < 5; ++i)
        glBindAttribLocation(p.program, i, attributes[i]);
    glLinkProgram(p.program);
    // The shader objects can be flagged for deletion now; they stay alive while attached to the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        glGetProgramInfoLog(p.program, sizeof log, nullptr, log);
        this->error += log;
        return false;
    }
    // A name the program does not use yields -1, and GL silently ignores uniform calls at -1. That
    // lets every pass set the same uniforms whatever its shader declares.
    auto at = [&](const char* name) { return glGetUniformLocation(p.program, name); };
    p.mvp = at("MVPMatrix");
    p.normal = at("NormalMatrix");
    p.modelView = at("ModelViewMatrix");
    p.ambientColour = at("ALights0.Colour");
    p.directionalColour = at("DLights0.Colour");
    p.directionalDirection = at("DLights0.Direction");
    p.pointPosition = at("PLights0.Position");
    p.pointColour = at("PLights0.Colour");
    p.pointConstant = at("PLights0.ConstantAttenuation");
    p.pointLinear = at("PLights0.LinearAttenuation");
    p.pointQuadratic = at("PLights0.QuadraticAttenuation");
    p.normals = at("Lighting_Normals");
    p.screenSize = at("ScreenSize");
    return true;
}

bool BareGLFrame::Setup(int newWidth, int newHeight, const Sources& s, const std::vector<Mesh>& meshes,
                        const std::vector<uint8_t>& textureRGBA, int textureSize)
{
    this->width = newWidth;
    this->height = newHeight;
    // && stops at the first program that fails, and Setup returns before any texture or buffer is
    // made. Release still deletes any program already created, since its name is nonzero.
    bool built = Build(this->material, s.materialVertex, s.materialFragment) &&
                 Build(this->lights[A1D1], s.lightVertex, s.ambientDirectional) &&
                 Build(this->lights[A1P1], s.lightVertex, s.ambientPoint) &&
                 Build(this->lights[A1], s.lightVertex, s.ambient) &&
                 Build(this->lights[D1], s.lightVertex, s.directional) &&
                 Build(this->lights[P1], s.lightVertex, s.point) && Build(this->combiner, s.quadVertex, s.combiner) &&
                 Build(this->copy, s.quadVertex, s.copy);
    if (!built)
        return false;
    this->material.samplers[0] = glGetUniformLocation(this->material.program, "DiffuseTexture");
    const char* combinerSamplers[] = {"LightingBuffer0", "LightingBuffer1", "MaterialBuffer0", "MaterialBuffer1"};
    for (int i = 0; i < 4; ++i)
        this->combiner.samplers[i] = glGetUniformLocation(this->combiner.program, combinerSamplers[i]);
    this->copy.samplers[0] = glGetUniformLocation(this->copy.program, "Texture");

    // The one depth-stencil texture is attached to both the material and lighting framebuffers, so
    // the lighting passes test against the depth the material pass wrote.
    this->textures[0] = NewTexture(newWidth, newHeight, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                                   nullptr);
    // Colour targets are half-float when the float texture extension is present, and 8-bit
    // otherwise.
    GLenum colourFormat = BraxGL_ARB_texture_float != 0 ? GL_RGBA16F : GL_RGBA8;
    for (int i = 1; i < 7; ++i)
        this->textures[i] = NewTexture(newWidth, newHeight, colourFormat, GL_RGBA, GL_FLOAT, nullptr);
    this->diffuse = NewTexture(textureSize, textureSize, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, textureRGBA.data());
    // These act on the diffuse texture, still bound by NewTexture, so it repeats where the other
    // textures clamp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenFramebuffersEXT(3, this->framebuffers);
    auto attach = [](GLenum point, GLuint texture) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, point, GL_TEXTURE_2D, texture, 0);
    };
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, this->framebuffers[0]);
    attach(GL_DEPTH_ATTACHMENT_EXT, this->textures[0]);
    attach(GL_STENCIL_ATTACHMENT_EXT, this->textures[0]);
    // Attachments 0 to 5 hold colour, material 0, material 1, normals, lighting 0 and lighting 1.
    // Render's material pass draws only to 1 to 3.
    for (int i = 0; i < 6; ++i)
        attach(GL_COLOR_ATTACHMENT0_EXT + i, this->textures[1 + i]);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, this->framebuffers[1]);
    attach(GL_DEPTH_ATTACHMENT_EXT, this->textures[0]);
    attach(GL_STENCIL_ATTACHMENT_EXT, this->textures[0]);
    attach(GL_COLOR_ATTACHMENT0_EXT, this->textures[5]);
    attach(GL_COLOR_ATTACHMENT1_EXT, this->textures[6]);
    // The combiner framebuffer has no depth attachment, only the colour texture.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, this->framebuffers[2]);
    attach(GL_COLOR_ATTACHMENT0_EXT, this->textures[1]);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    // Buffers are interleaved, vertex buffer then index buffer, so mesh 2 uses buffers 4 and 5.
    // BindMesh indexes them the same way.
    this->buffers.resize(meshes.size() * 2);
    glGenBuffers(static_cast<GLsizei>(this->buffers.size()), this->buffers.data());
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        glBindBuffer(GL_ARRAY_BUFFER, this->buffers[i * 2]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshes[i].vertices.size() * sizeof(float)),
                     meshes[i].vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->buffers[i * 2 + 1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshes[i].indices.size() * sizeof(uint32_t)),
                     meshes[i].indices.data(), GL_STATIC_DRAW);
        this->indexCounts.push_back(static_cast<GLsizei>(meshes[i].indices.size()));
    }
    // Four clip-space corners and two triangles cover the whole target.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const uint32_t quadIndices[] = {0, 1, 2, 2, 3, 0};
    glGenBuffers(2, this->quadBuffers);
    glBindBuffer(GL_ARRAY_BUFFER, this->quadBuffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->quadBuffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quadIndices, quadIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Any GL error raised during setup makes Setup return false, with nothing written to error.
    return glGetError() == GL_NO_ERROR;
}

void BareGLFrame::Release()
{
    // Each program name is zeroed after deletion, so a second Release, or one after a failed
    // Setup, deletes nothing twice. GL ignores the zero names in the texture, framebuffer and
    // buffer deletes.
    for (Program* p : {&this->material, &this->lights[0], &this->lights[1], &this->lights[2], &this->lights[3],
                       &this->lights[4], &this->combiner, &this->copy})
    {
        if (p->program != 0)
            glDeleteProgram(p->program);
        p->program = 0;
    }
    glDeleteTextures(7, this->textures);
    glDeleteTextures(1, &this->diffuse);
    glDeleteFramebuffersEXT(3, this->framebuffers);
    if (!this->buffers.empty())
        glDeleteBuffers(static_cast<GLsizei>(this->buffers.size()), this->buffers.data());
    glDeleteBuffers(2, this->quadBuffers);
    this->buffers.clear();
    this->indexCounts.clear();
}

// The stride is 14 floats (56 bytes), and the five attributes start at byte offsets 0, 12, 20, 32
// and 44.
void BareGLFrame::BindMesh(int mesh)
{
    glBindBuffer(GL_ARRAY_BUFFER, this->buffers[mesh * 2]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->buffers[mesh * 2 + 1]);
    const GLsizei stride = 14 * sizeof(float);
    const int sizes[] = {3, 2, 3, 3, 3};
    size_t offset = 0;
    for (GLuint i = 0; i < 5; ++i)
    {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += sizes[i] * sizeof(float);
    }
}

// For each draw, builds the model-view, MVP and normal matrices and sets only the light uniforms
// whose pointers are non-null. A non-null directionalColour needs directionalDirection, and a
// non-null point needs pointPosition. Only the ambient-only pass takes its normal matrix from the
// MVP.
void BareGLFrame::DrawMeshes(const Program& p, const glm::mat4& projection, const glm::mat4& view,
                             const std::vector<Draw>& draws, bool normalFromMVP, const glm::vec3* ambient,
                             const glm::vec3* directionalColour, const glm::vec3* directionalDirection,
                             const PointLight* point, const glm::vec3* pointPosition)
{
    for (const Draw& draw : draws)
    {
        glm::mat4 modelView = view * draw.world;
        glm::mat4 mvp = projection * modelView;
        glm::mat3 normal = glm::inverse(glm::transpose(glm::mat3(normalFromMVP ? mvp : modelView)));
        // Face culling is set again on every draw, so it holds whatever state came before.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glUniformMatrix4fv(p.mvp, 1, GL_FALSE, &mvp[0][0]);
        glUniformMatrix3fv(p.normal, 1, GL_FALSE, &normal[0][0]);
        if (p.modelView >= 0)
            glUniformMatrix4fv(p.modelView, 1, GL_FALSE, &modelView[0][0]);
        if (ambient != nullptr)
            glUniform3fv(p.ambientColour, 1, &(*ambient)[0]);
        if (directionalColour != nullptr)
        {
            glUniform3fv(p.directionalColour, 1, &(*directionalColour)[0]);
            glUniform3fv(p.directionalDirection, 1, &(*directionalDirection)[0]);
        }
        if (point != nullptr)
        {
            glUniform3fv(p.pointPosition, 1, &(*pointPosition)[0]);
            glUniform3fv(p.pointColour, 1, &point->colour[0]);
            glUniform1f(p.pointConstant, point->attenuation.x);
            glUniform1f(p.pointLinear, point->attenuation.y);
            glUniform1f(p.pointQuadratic, point->attenuation.z);
        }
        BindMesh(draw.mesh);
        // The index count recorded in Setup; draw.mesh must be below the number of meshes given to
        // Setup.
        glDrawElements(GL_TRIANGLES, this->indexCounts[draw.mesh], GL_UNSIGNED_INT, nullptr);
    }
}

void BareGLFrame::Render(const glm::mat4& projection, const glm::mat4& view, const std::vector<Draw>& draws,
                         const std::vector<glm::vec3>& ambient,
                         const std::vector<std::pair<glm::vec3, glm::vec3>>& directional,
                         const std::vector<PointLight>& points)
{
    // Material pass.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, this->framebuffers[0]);
    // Only the depth buffer is cleared; the colour targets are overwritten wherever geometry
    // lands.
    const GLenum materialTargets[] = {GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT, GL_COLOR_ATTACHMENT3_EXT};
    glDrawBuffers(3, materialTargets);
    glViewport(0, 0, this->width, this->height);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(this->material.program);
    BindSampler(this->material.samplers[0], 0, this->diffuse);
    DrawMeshes(this->material, projection, view, draws, false, nullptr, nullptr, nullptr, nullptr, nullptr);

    // Lighting passes.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, this->framebuffers[1]);
    const GLenum lightingTargets[] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT};
    glDrawBuffers(2, lightingTargets);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Lighting draws the same geometry again with EQUAL depth and no depth writes, so only the
    // surfaces that won the material pass get lit. ONE, ONE blending adds each light into the
    // black-cleared targets.
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE);

    auto begin = [&](const Program& p) {
        glUseProgram(p.program);
        BindSampler(p.normals, 0, this->textures[4]);
        glUniform2f(p.screenSize, static_cast<float>(this->width), static_cast<float>(this->height));
    };
    // The direction is rotated into view space by the view's upper 3x3 and renormalised. Point
    // positions are transformed as points instead.
    auto directionInView = [&](size_t index) { return Normalised(glm::mat3(view) * directional[index].second); };
    auto pointInView = [&](size_t index) { return glm::vec3(view * glm::vec4(points[index].position, 1.0f)); };

    // Ambient lights pair first with directional lights, and the ambients left over then pair with
    // point lights. Whatever remains gets a pass of its own. With 1 ambient, 1 directional and 12
    // points: one A1D1 pass, no A1P1 or A1 passes since i is already 1, no lone directional, then
    // 12 P1 passes.
    size_t i = 0;
    for (; i < ambient.size() && i < directional.size(); ++i)
    {
        begin(this->lights[A1D1]);
        glm::vec3 direction = directionInView(i);
        DrawMeshes(this->lights[A1D1], projection, view, draws, false, &ambient[i], &directional[i].first, &direction,
                   nullptr, nullptr);
    }
    size_t j = i, k = 0;
    for (; j < ambient.size() && k < points.size(); ++j, ++k)
    {
        begin(this->lights[A1P1]);
        glm::vec3 position = pointInView(k);
        DrawMeshes(this->lights[A1P1], projection, view, draws, false, &ambient[j], nullptr, nullptr, &points[k],
                   &position);
    }
    for (; j < ambient.size(); ++j)
    {
        begin(this->lights[A1]);
        DrawMeshes(this->lights[A1], projection, view, draws, true, &ambient[j], nullptr, nullptr, nullptr, nullptr);
    }
    for (size_t d = i; d < directional.size(); ++d)
    {
        begin(this->lights[D1]);
        glm::vec3 direction = directionInView(d);
        DrawMeshes(this->lights[D1], projection, view, draws, false, nullptr, &directional[d].first, &direction,
                   nullptr, nullptr);
    }
    for (; k < points.size(); ++k)
    {
        begin(this->lights[P1]);
        glm::vec3 position = pointInView(k);
        DrawMeshes(this->lights[P1], projection, view, draws, false, nullptr, nullptr, nullptr, &points[k],
                   &position);
    }

    // Combiner.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, this->framebuffers[2]);
    const GLenum colourTarget[] = {GL_COLOR_ATTACHMENT0_EXT};
    glDrawBuffers(1, colourTarget);
    glUseProgram(this->combiner.program);
    // The combiner reads lighting 0, lighting 1, material 0 and material 1 on texture units 0 to
    // 3.
    const GLuint combined[] = {this->textures[5], this->textures[6], this->textures[2], this->textures[3]};
    for (int t = 0; t < 4; ++t)
        BindSampler(this->combiner.samplers[t], t, combined[t]);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    auto drawQuad = [&]() {
        glBindBuffer(GL_ARRAY_BUFFER, this->quadBuffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->quadBuffers[1]);
        // BindMesh left attributes 1 to 4 enabled on mesh buffers; only attribute 0 stays on, with
        // 2 floats per corner.
        for (GLuint a = 1; a < 5; ++a)
            glDisableVertexAttribArray(a);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    };
    drawQuad();

    // The final image to the window.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glUseProgram(this->copy.program);
    BindSampler(this->copy.samplers[0], 0, this->textures[1]);
    drawQuad();
}
