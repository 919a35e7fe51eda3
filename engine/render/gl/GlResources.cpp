/*
 * Builds, fills and deletes the GL objects that the device keeps: programs, meshes, textures and
 * render targets. The functions hold no state of their own and work on the current context, so
 * bindings matter: uploads use the active texture unit, and target creation leaves its framebuffer
 * bound for the caller to restore. Mesh creation records the per-instance layout, and each upload
 * then adds the per-vertex streams to the same vertex array. Shader and framebuffer failures are
 * thrown as exceptions.
 */
#include "engine/render/gl/GlResources.h"

#include <cstddef>
#include <string>

namespace Engine::detail {

namespace {

GLuint CompileStage(GLenum stage, std::string_view name, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    // A string_view need not end in a zero, so the length is passed explicitly.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // Room for at least one character keeps the string valid when the driver has no log. The
    // reported length counts the terminator, and c_str() below ends the message there.
    std::string log(static_cast<size_t>(std::max(logLength, 1)), '\0');
    glGetShaderInfoLog(shader, logLength, nullptr, log.data());
    glDeleteShader(shader);
    throw ShaderCompileException("shader '" + std::string(name) +
                                 "': " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " stage failed to compile:\n" + log.c_str());
}

// Fills one vertex stream of the bound vertex array, so the caller binds that array first. Stride
// 0 means tightly packed values.
void SetStream(GLuint buffer, GLuint attrib, int components, std::span<const float> values) {
    // With the array disabled, the shader reads the attribute's constant value, which the device
    // sets when it is constructed. This also undoes a stream from an earlier upload that the new
    // data lacks.
    if (values.empty()) {
        glDisableVertexAttribArray(attrib);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size_bytes()), values.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(attrib);
    // Records the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind above has to come
    // first.
    glVertexAttribPointer(attrib, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Only minification can use mipmaps, so UploadTexture picks the magnification filter separately.
GLint MinFilter(GpuFilter filter) {
    switch (filter) {
    case GpuFilter::Point:
        return GL_NEAREST;
    case GpuFilter::Bilinear:
        return GL_LINEAR;
    case GpuFilter::Trilinear:
        return GL_LINEAR_MIPMAP_LINEAR;
    }
    return GL_LINEAR;
}

// Tests whichever framebuffer is bound, so it has to run before the next one is bound; the text
// passed in names the stage in the error.
void CheckComplete(const char* what) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw InvalidOperationException(std::string("render target: ") + what + " framebuffer incomplete (status 0x" +
                                        std::to_string(status) + ")");
    }
}

} // namespace

GLuint LinkProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, name, vertexSource);
    GLuint fs = 0;
    try {
        fs = CompileStage(GL_FRAGMENT_SHADER, name, fragmentSource);
    } catch (...) {
        // The vertex stage has already compiled and nothing else would delete it.
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so GL just marks them here and frees them along with the
    // program. Doing it before the status test covers a failed link too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint logLength = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        std::string log(static_cast<size_t>(std::max(logLength, 1)), '\0');
        glGetProgramInfoLog(program, logLength, nullptr, log.data());
        glDeleteProgram(program);
        throw ShaderCompileException("shader '" + std::string(name) + "' failed to link:\n" + log.c_str());
    }
    return program;
}

GlMesh CreateGlMesh(GLuint instanceBuffer) {
    GlMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(4, mesh.streams);
    glGenBuffers(1, &mesh.indices);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(GpuInstance));
    // A mat4 attribute takes four consecutive locations, one per column. Column 2 starts at byte 2
    // * 4 * 4 = 32, which requires the matrix to be the first thing in GpuInstance.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(AttribInstanceModel + column);
        glVertexAttribPointer(AttribInstanceModel + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(column * 4 * sizeof(float)));
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(AttribInstanceModel + column, 1);
    }
    glEnableVertexAttribArray(AttribInstanceColor);
    glVertexAttribPointer(AttribInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuInstance, color)));
    glVertexAttribDivisor(AttribInstanceColor, 1);
    glBindVertexArray(0);
    return mesh;
}

// Replaces all streams and the indices, so it serves both the first upload and later updates.
void UploadMesh(GlMesh& mesh, const GpuMeshData& data) {
    glBindVertexArray(mesh.vao);
    SetStream(mesh.streams[0], AttribPosition, 3, data.positions);
    SetStream(mesh.streams[1], AttribNormal, 3, data.normals);
    SetStream(mesh.streams[2], AttribUv, 2, data.uvs);
    SetStream(mesh.streams[3], AttribColor, 4, data.colors);
    // The index buffer binding is part of the vertex array, so it must be made while that array is
    // bound. DrawMesh then needs to bind just the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size_bytes()), data.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void DeleteMesh(GlMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(4, mesh.streams);
    glDeleteBuffers(1, &mesh.indices);
    // Clears the names, so the struct no longer refers to deleted objects.
    mesh = {};
}

// Binds to the active unit, so the caller chooses a unit whose binding may change. Pixels are
// RGBA, as floats for RGBA16F and bytes otherwise; null reserves storage without filling it, as
// CreateGlTarget does.
void UploadTexture(GLuint texture, const GpuTextureDesc& desc, const void* pixels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows follow each other without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool hdr = desc.format == GpuTextureFormat::RGBA16F;
    glTexImage2D(GL_TEXTURE_2D, 0, hdr ? GL_RGBA16F : GL_RGBA8, desc.width, desc.height, 0, GL_RGBA,
                 hdr ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels);
    // Has to be set even without mipmaps, because GL's default minification filter expects them
    // and the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(desc.filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, desc.filter == GpuFilter::Point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = desc.wrap == GpuWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Derived from level 0, so it runs after the upload, and again after each later one.
    if (desc.filter == GpuFilter::Trilinear) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

// Makes one framebuffer around the colour texture and, for more than one sample, a second one to
// draw into that is later resolved into the first. Just the single-sampled form gets a depth
// texture; the multisampled one keeps its depth in a renderbuffer. The last framebuffer made stays
// bound.
GlTarget CreateGlTarget(const GpuTargetDesc& desc) {
    GlTarget target;
    target.desc = desc;
    const GLenum colorFormat = desc.hdr ? GL_RGBA16F : GL_RGBA8;
    glGenTextures(1, &target.color);
    // Trilinear is lowered to bilinear, since drawing into the texture updates level 0 and would
    // leave the smaller levels stale.
    GpuTextureDesc textureDesc{desc.width, desc.height, desc.hdr ? GpuTextureFormat::RGBA16F : GpuTextureFormat::RGBA8,
                               desc.filter == GpuFilter::Trilinear ? GpuFilter::Bilinear : desc.filter, GpuWrap::Clamp};
    UploadTexture(target.color, textureDesc, nullptr);
    glGenFramebuffers(1, &target.resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    const int samples = desc.msaa > 1 ? desc.msaa : 0;
    if (samples == 0) {
        if (desc.depth) {
            // A texture rather than a renderbuffer, so that the scene's depth can be read back by later passes.
            glGenTextures(1, &target.depthTexture);
            glBindTexture(GL_TEXTURE_2D, target.depthTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, desc.width, desc.height, 0, GL_DEPTH_STENCIL,
                         GL_UNSIGNED_INT_24_8, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // With comparison off, a shader samples the stored depth itself instead of a pass or
            // fail result.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, target.depthTexture, 0);
        }
        CheckComplete("colour");
        return target;
    }
    if (desc.depth) {
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, desc.width, desc.height);
    }
    // The texture's framebuffer is still bound here; it is tested before the multisampled one
    // takes its place.
    CheckComplete("resolve");
    glGenRenderbuffers(1, &target.msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, target.msaaColor);
    // Format and size match the texture and depth uses the same sample count, as resolving and
    // completeness require.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, desc.width, desc.height);
    glGenFramebuffers(1, &target.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.msaaColor);
    if (desc.depth) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    }
    CheckComplete("multisampled");
    return target;
}

// Serves both forms of target: names a form does not use are 0, which GL's delete calls ignore.
void DeleteTarget(GlTarget& target) {
    glDeleteFramebuffers(1, &target.resolveFbo);
    glDeleteFramebuffers(1, &target.msaaFbo);
    glDeleteTextures(1, &target.color);
    glDeleteRenderbuffers(1, &target.msaaColor);
    glDeleteRenderbuffers(1, &target.depth);
    glDeleteTextures(1, &target.depthTexture);
    target = {};
}

void ApplyBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        return;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up in the target. Source alpha 0.5
        // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, whereas the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // The source is scaled by its alpha and added to an undimmed destination, so alpha 0 adds
        // nothing.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        return;
    case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        // The colour already contains its alpha, so it is added unscaled.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    }
}

} // namespace Engine::detail
