/*
 * Implements the render device on OpenGL, handing out integer ids and mapping them to GL objects
 * in hash maps. One counter feeds all kinds of id and starts at 1, which leaves 0 to mean none, or
 * the window's back buffer for targets. The device mirrors the current program, bound target and
 * render state to skip redundant calls, so code that changes those in GL must update the mirror
 * too. Drawing marks a multisampled target as unresolved, and the copy into its texture waits
 * until something asks for the pixels. EndFrame limits how far the GPU may lag by waiting on
 * fences.
 */
#include "engine/render/gl/GlDevice.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/platform/Window.h"
#include "engine/render/gl/GlResources.h"

namespace Engine::detail {

namespace {

class GlDevice final : public RenderDevice {
public:
    GlDevice() {
        // The window test comes first because the version query below needs a current context, and
        // the window brings that context.
        if (Window::current() == nullptr) {
            throw InvalidOperationException("OpenGL device: no window is open; create a Window first");
        }
        // epoxy reports ten times the major version plus the minor, so 3.3 reads as 33.
        if (epoxy_gl_version() < 33) {
            throw InvalidOperationException("OpenGL device: the context is version " +
                                            std::to_string(epoxy_gl_version()) + ", 3.3 core is needed");
        }
        // Must exist before the first CreateMesh, because each vertex array records this buffer as
        // the source of its instance attributes.
        glGenBuffers(1, &instanceBuffer);
        // These constants are what a shader reads when a mesh lacks the stream and its array is
        // disabled: normal +z, uv zero, white colour. They belong to the context, not to a vertex
        // array, so setting them once serves all meshes.
        glVertexAttrib3f(AttribNormal, 0.0f, 0.0f, 1.0f);
        glVertexAttrib2f(AttribUv, 0.0f, 0.0f);
        glVertexAttrib4f(AttribColor, 1.0f, 1.0f, 1.0f, 1.0f);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Fronts wind clockwise on screen: the world is left-handed and the view matrix mirrors z.
        glFrontFace(GL_CW);
        // Forced, because the mirror holds RenderState's defaults, which GL has not been told yet;
        // a plain comparison would find no difference and set nothing.
        ApplyState(state, true);
    }

    // Needs the GL context to be current still, so the device has to be destroyed before the
    // window's context goes.
    ~GlDevice() override {
        for (auto& [id, program] : programs) {
            glDeleteProgram(program);
        }
        for (auto& [id, mesh] : meshes) {
            DeleteMesh(mesh);
        }
        for (auto& [id, texture] : textures) {
            glDeleteTextures(1, &texture);
        }
        for (auto& [id, target] : targets) {
            DeleteTarget(target);
        }
        for (GLsync fence : frameFences) {
            glDeleteSync(fence);
        }
        glDeleteBuffers(1, &instanceBuffer);
    }

    [[nodiscard]] RenderBackend backend() const override { return RenderBackend::OpenGL; }

    uint32_t CreateProgram(std::string_view name, std::string_view vs, std::string_view fs) override {
        const uint32_t id = nextId++;
        // The right side runs first, so when LinkProgram throws no entry is added and just the id
        // is used up.
        programs[id] = LinkProgram(name, vs, fs);
        return id;
    }
    void DestroyProgram(uint32_t program) override {
        if (auto found = programs.find(program); found != programs.end()) {
            // GL keeps a program in use alive after deletion. Resetting the mirror also matters
            // because GL may give the same name to a later program, and UseProgram would then
            // wrongly skip binding it.
            if (currentProgram == found->second) {
                currentProgram = 0;
                glUseProgram(0);
            }
            glDeleteProgram(found->second);
            programs.erase(found);
        }
    }
    int UniformLocation(uint32_t program, const char* name) override {
        auto found = programs.find(program);
        // GL ignores uniform writes to location -1, so callers may pass the result on without
        // checking it.
        return found == programs.end() ? -1 : glGetUniformLocation(found->second, name);
    }
    // An unknown id selects program 0, that is, no program.
    void UseProgram(uint32_t program) override {
        auto found = programs.find(program);
        const GLuint gl = found == programs.end() ? 0 : found->second;
        if (gl != currentProgram) {
            glUseProgram(gl);
            currentProgram = gl;
        }
    }
    // Writes to the program in use, so UseProgram has to come first. The count is in array
    // elements, not floats: components 3 and count 2 read six floats. Any component count outside
    // 1 to 3 is treated as 4.
    void SetUniformFloats(int location, int components, int count, const float* values) override {
        switch (components) {
        case 1:
            glUniform1fv(location, count, values);
            break;
        case 2:
            glUniform2fv(location, count, values);
            break;
        case 3:
            glUniform3fv(location, count, values);
            break;
        default:
            glUniform4fv(location, count, values);
            break;
        }
    }
    void SetUniformMatrices(int location, int count, const float* columnMajor) override {
        glUniformMatrix4fv(location, count, GL_FALSE, columnMajor);
    }
    void SetUniformInt(int location, int value) override { glUniform1i(location, value); }

    uint32_t CreateMesh(const GpuMeshData& data) override {
        GlMesh mesh = CreateGlMesh(instanceBuffer);
        UploadMesh(mesh, data);
        const uint32_t id = nextId++;
        meshes[id] = mesh;
        return id;
    }
    // Keeps the same vertex array and buffers and replaces their contents, so the mesh id stays
    // valid.
    void UpdateMesh(uint32_t mesh, const GpuMeshData& data) override {
        if (auto found = meshes.find(mesh); found != meshes.end()) {
            UploadMesh(found->second, data);
        }
    }
    void DestroyMesh(uint32_t mesh) override {
        if (auto found = meshes.find(mesh); found != meshes.end()) {
            DeleteMesh(found->second);
            meshes.erase(found);
        }
    }
    // Uploads the instances to the shared buffer and draws the index range once per instance. An
    // unknown mesh or an empty range or instance list draws nothing and leaves the statistics
    // alone.
    void DrawMesh(uint32_t mesh, uint32_t firstIndex, uint32_t indexCount,
                  std::span<const GpuInstance> instances) override {
        auto found = meshes.find(mesh);
        if (found == meshes.end() || instances.empty() || indexCount == 0) {
            return;
        }
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(instances.size_bytes());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Growth at least doubles, so slowly rising counts don't change the size each time. From
        // the initial 64 instances, a draw of 100 raises the capacity to 128, and a draw of 300
        // after that raises it to exactly 300.
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max<GLsizeiptr>(bytes, instanceCapacity * 2);
        }
        // The buffer keeps its name and gets new storage, so the pointers recorded in the vertex
        // arrays remain valid.
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW); // orphan: no stall
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
        glBindVertexArray(found->second.vao);
        // The offset is in bytes and an index takes four, so firstIndex 6 starts at byte 24.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * 4),
                                static_cast<GLsizei>(instances.size()));
        glBindVertexArray(0);
        MarkDrawn();
        ++frameStats.drawCalls;
        frameStats.instances += static_cast<int>(instances.size());
    }

    uint32_t CreateTexture(const GpuTextureDesc& desc, const void* pixels) override {
        UseScratchUnit();
        GLuint texture = 0;
        glGenTextures(1, &texture);
        UploadTexture(texture, desc, pixels);
        const uint32_t id = nextId++;
        textures[id] = texture;
        return id;
    }
    void UpdateTexture(uint32_t texture, const GpuTextureDesc& desc, const void* pixels) override {
        // An unknown id is ignored. The upload respecifies the whole image, so size and format may
        // change under the same id.
        if (auto found = textures.find(texture); found != textures.end()) {
            UseScratchUnit();
            UploadTexture(found->second, desc, pixels);
        }
    }
    void DestroyTexture(uint32_t texture) override {
        if (auto found = textures.find(texture); found != textures.end()) {
            glDeleteTextures(1, &found->second);
            textures.erase(found);
        }
    }
    // Looks among ordinary textures first, then among the textures of render targets; an id found
    // in neither unbinds the unit. A target's colour is bound as it is, so ResolveColorTexture has
    // to run first if the target was drawn with multisampling.
    void BindTexture(int unit, uint32_t texture) override {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLuint gl = 0;
        if (auto found = textures.find(texture); found != textures.end()) {
            gl = found->second;
        } else if (auto target = targetTextures.find(texture); target != targetTextures.end()) {
            gl = target->second;
        }
        glBindTexture(GL_TEXTURE_2D, gl);
    }

    uint32_t CreateRenderTarget(const GpuTargetDesc& desc) override {
        UseScratchUnit();
        GpuTargetDesc clamped = desc;
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires. With a maximum of 4, a request for 8 becomes 4 and a request for 0 becomes 1.
        clamped.msaa = std::clamp(desc.msaa, 1, std::max(1, maxSamples));
        GlTarget target = CreateGlTarget(clamped);
        // CreateGlTarget leaves its own framebuffer bound, so the one callers believe is bound has
        // to be restored.
        glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(boundTarget));
        const uint32_t id = nextId++;
        // The target and its textures get separate ids. If nextId is 5, the target is 5, its
        // colour 6 and its depth 7, the last just when a depth texture exists.
        target.textureId = nextId++;
        targetTextures[target.textureId] = target.color;
        if (target.depthTexture != 0) {
            target.depthTextureId = nextId++;
            targetTextures[target.depthTextureId] = target.depthTexture;
        }
        targets[id] = target;
        return id;
    }
    void DestroyRenderTarget(uint32_t target) override {
        if (auto found = targets.find(target); found != targets.end()) {
            // Falls back to the window before deleting, so boundTarget does not name an erased
            // entry.
            if (boundTarget == target) {
                BindRenderTarget(0);
            }
            targetTextures.erase(found->second.textureId);
            targetTextures.erase(found->second.depthTextureId);
            DeleteTarget(found->second);
            targets.erase(found);
        }
    }
    void BindRenderTarget(uint32_t target) override {
        // An unknown id selects the back buffer. The viewport is left as it was, so the caller
        // sets it for the new size.
        boundTarget = targets.contains(target) ? target : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(boundTarget));
    }
    [[nodiscard]] uint32_t boundRenderTarget() const override { return boundTarget; }
    // Brings the texture up to date before returning its id. Later multisampled drawing to the
    // target makes the texture stale again until the next call.
    uint32_t ResolveColorTexture(uint32_t target) override {
        auto found = targets.find(target);
        if (found == targets.end()) {
            return 0;
        }
        Resolve(found->second);
        return found->second.textureId;
    }
    uint32_t DepthTexture(uint32_t target) override {
        auto found = targets.find(target);
        return found == targets.end() ? 0 : found->second.depthTextureId;
    }
    // Copies colour over the full area of both, scaling when sizes differ. An unknown id on either
    // side stands for the back buffer.
    void Blit(uint32_t source, uint32_t destination) override {
        const auto [sw, sh] = TargetSize(source);
        const auto [dw, dh] = TargetSize(destination);
        if (auto found = targets.find(source); found != targets.end()) {
            // GL cannot scale while reading multisampled pixels, so the copy reads the resolved
            // framebuffer. Resolving rebinds framebuffers and therefore has to precede the read
            // and draw bindings below.
            Resolve(found->second);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, found->second.resolveFbo);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FramebufferOf(destination));
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(boundTarget));
        // The copy wrote to the multisampled side if there is one, which leaves the destination's
        // texture out of date.
        if (auto found = targets.find(destination); found != targets.end()) {
            found->second.needsResolve = found->second.msaaFbo != 0;
        }
    }

    void SetViewport(int x, int y, int width, int height) override { glViewport(x, y, width, height); }
    void Clear(bool color, bool depth, const float rgba[4]) override {
        GLbitfield mask = 0;
        if (color) {
            glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (depth) {
            // GL applies the depth mask to clears too, so with writes off the depth would stay
            // uncleared. The mirror is updated with it, or a later SetState could skip turning
            // writes off again.
            glDepthMask(GL_TRUE);
            state.depthWrite = true;
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        // glClear ignores the viewport but obeys the scissor box, so the box is set to the
        // viewport to limit the clear to that area.
        glEnable(GL_SCISSOR_TEST);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
        MarkDrawn();
        ++frameStats.clears;
    }
    void SetState(const RenderState& wanted) override {
        if (!(wanted == state)) {
            ApplyState(wanted, false);
        }
    }

    // Reads four components per pixel, bottom row first, from the bound target. The caller's
    // buffer must hold width * height * 4 values: 100 by 50 pixels take 20000 bytes, or 80000 as
    // floats.
    void ReadPixels(int x, int y, int width, int height, GpuPixelType type, void* out) override {
        if (auto found = targets.find(boundTarget); found != targets.end()) {
            // Multisampled framebuffers cannot be read directly, so the samples are resolved
            // first.
            Resolve(found->second);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, found->second.resolveFbo);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, type == GpuPixelType::Float ? GL_FLOAT : GL_UNSIGNED_BYTE, out);
        glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(boundTarget));
    }

    void EndFrame() override {
        // A null result means no fence could be made; the frame is then not tracked.
        if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
            frameFences.push_back(fence);
        }
        // Software drivers draw far behind a main thread that never waits; the wait on the frame before
        // this one keeps their queue (and its memory) to two frames.
        while (frameFences.size() > 1) {
            WaitAndDelete(frameFences.front());
            frameFences.pop_front();
        }
    }
    [[nodiscard]] int framesInFlight() const override { return static_cast<int>(frameFences.size()); }

    [[nodiscard]] int backBufferWidth() const override {
        return Window::current() != nullptr ? Window::current()->width() : 0;
    }
    [[nodiscard]] int backBufferHeight() const override {
        return Window::current() != nullptr ? Window::current()->height() : 0;
    }
    void SetBackBufferSize(int width, int height) override {
        if (Window* window = Window::current()) {
            window->SetSize(width, height);
        }
    }

private:
    // A lost context or a hung driver must not freeze the game for ever: after this long the frame is
    // taken as drawn.
    static constexpr GLuint64 MaxFrameWaitNs = 2'000'000'000;

    static void WaitAndDelete(GLsync fence) {
        // The flush bit makes GL submit pending commands; without it the fence might still sit
        // unsent and the wait would run to its limit of two seconds.
        const GLenum result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, MaxFrameWaitNs);
        static_cast<void>(result); // signalled, timed out or failed: in each case the frame is done with
        glDeleteSync(fence);
    }

    // Uploads bind on a unit no material uses, so the textures a draw has bound stay bound.
    static void UseScratchUnit() { glActiveTexture(GL_TEXTURE0 + 31); }

    // Gives the framebuffer to draw into: the multisampled one if the target has it, else the one
    // holding the texture. Unknown ids, 0 included, give the window's framebuffer.
    [[nodiscard]] GLuint FramebufferOf(uint32_t target) const {
        auto found = targets.find(target);
        if (found == targets.end()) {
            return 0;
        }
        return found->second.msaaFbo != 0 ? found->second.msaaFbo : found->second.resolveFbo;
    }
    [[nodiscard]] std::pair<int, int> TargetSize(uint32_t target) const {
        auto found = targets.find(target);
        if (found == targets.end()) {
            return {backBufferWidth(), backBufferHeight()};
        }
        return {found->second.desc.width, found->second.desc.height};
    }
    // Without a multisampled framebuffer the flag stays false, since drawing goes straight into
    // the texture and there is nothing to copy.
    void MarkDrawn() {
        if (auto found = targets.find(boundTarget); found != targets.end()) {
            found->second.needsResolve = found->second.msaaFbo != 0;
        }
    }
    // Averages the samples into the texture's framebuffer, colour only, and returns at once if
    // nothing was drawn since the last time. Source and destination have equal sizes, as GL
    // demands when resolving.
    void Resolve(GlTarget& target) {
        if (!target.needsResolve) {
            return;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.resolveFbo);
        glBlitFramebuffer(0, 0, target.desc.width, target.desc.height, 0, 0, target.desc.width, target.desc.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Restores the caller's binding, which lets this run in the middle of a pass.
        glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(boundTarget));
        target.needsResolve = false;
    }
    void ApplyState(const RenderState& wanted, bool force) {
        if (force || wanted.blend != state.blend) {
            ApplyBlend(wanted.blend);
        }
        if (force || wanted.cull != state.cull) {
            if (wanted.cull == CullMode::Off) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(wanted.cull == CullMode::Back ? GL_BACK : GL_FRONT);
            }
        }
        if (force || wanted.depthTest != state.depthTest) {
            wanted.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            // Less-or-equal lets a surface drawn again at the same depth pass the test.
            glDepthFunc(GL_LEQUAL);
        }
        if (force || wanted.depthWrite != state.depthWrite) {
            glDepthMask(wanted.depthWrite ? GL_TRUE : GL_FALSE);
        }
        // Stored last, because the comparisons above need the previous values.
        state = wanted;
    }

    std::deque<GLsync> frameFences; // oldest first
    std::unordered_map<uint32_t, GLuint> programs;
    std::unordered_map<uint32_t, GlMesh> meshes;
    std::unordered_map<uint32_t, GLuint> textures;
    std::unordered_map<uint32_t, GlTarget> targets;
    // Holds depth textures as well. The names belong to the entries in targets, so the destructor
    // does not delete them from here.
    std::unordered_map<uint32_t, GLuint> targetTextures; // texture id of a target's colour → GL name
    GLuint instanceBuffer = 0;
    // In bytes; it never shrinks.
    GLsizeiptr instanceCapacity = 64 * sizeof(GpuInstance);
    GLuint currentProgram = 0;
    GLint maxSamples = 1;
    RenderState state;
    uint32_t boundTarget = 0;
    uint32_t nextId = 1;
};

} // namespace

std::unique_ptr<RenderDevice> CreateGlDevice() {
    return std::make_unique<GlDevice>();
}

} // namespace Engine::detail
