/*
 * Exercises RenderDevice directly, without materials or draw lists. The GL tests check that
 * clears, draws, shader errors, target formats and frame pacing behave on a real context. The null
 * device tests check its clears, the last of them by running random operations against a simple
 * reference image. Reads go to the bound target, so the order of binding, drawing and reading
 * matters throughout.
 */
#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

// A mat4 attribute takes four consecutive locations, here 4 to 7, so the tint follows at 8. No
// camera matrix is applied: positions moved by the model matrix are already clip coordinates.
constexpr const char* PassVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
out vec4 vTint;
void main() { vTint = aTint; gl_Position = aModel * vec4(aPosition, 1.0); }
)";
constexpr const char* PassFragment = R"(#version 330 core
in vec4 vTint;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor * vTint; }
)";

// One instance with an identity matrix, followed by its tint.
GpuInstance Identity(float r = 1, float g = 1, float b = 1, float a = 1) {
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {r, g, b, a}};
}

// A triangle covering the left half of clip space only.
const std::array<float, 9> LeftTriangle = {-1, -1, 0, 0, -1, 0, -1, 1, 0};
const std::array<uint32_t, 3> TriangleIndices = {0, 1, 2};

// Reads from whichever target is bound at the time of the call.
std::array<uint8_t, 4> PixelAt(RenderDevice& device, int x, int y) {
    std::array<uint8_t, 4> pixel{};
    device.ReadPixels(x, y, 1, 1, GpuPixelType::UInt8, pixel.data());
    return pixel;
}

using RenderDeviceGl = GlFixture;

TEST_F(RenderDeviceGl, ClearAndDrawReachTheBackBuffer) {
    const float blue[4] = {0, 0, 1, 1};
    device->SetViewport(0, 0, 64, 64);
    device->Clear(true, true, blue);
    const uint32_t program = device->CreateProgram("pass", PassVertex, PassFragment);
    const uint32_t mesh = device->CreateMesh({LeftTriangle, {}, {}, {}, TriangleIndices});
    device->UseProgram(program);
    const float white[4] = {1, 1, 1, 1};
    device->SetUniformFloats(device->UniformLocation(program, "uColor"), 4, 1, white);
    // Culling and depth are off, so neither the triangle's winding nor the depth buffer can hide
    // it.
    device->SetState({BlendMode::Opaque, CullMode::Off, false, false});
    // The uniform is white, so the red pixel shows that the per-instance tint reached the shader.
    const GpuInstance tint = Identity(1, 0, 0, 1);
    device->DrawMesh(mesh, 0, 3, {&tint, 1});
    EXPECT_EQ(PixelAt(*device, 4, 32), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*device, 60, 32), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(device->stats().drawCalls, 1);
}

TEST_F(RenderDeviceGl, CompileErrorsNameTheShaderAndStage) {
    // The vertex stage is valid and the fragment stage uses an undeclared name, so the message has
    // to blame the fragment stage. Any other exception type is not caught here and fails the test.
    try {
        (void)device->CreateProgram("broken", PassVertex, "#version 330 core\nvoid main() { nope; }\n");
        FAIL() << "a broken fragment stage was accepted";
    } catch (const ShaderCompileException& e) {
        EXPECT_NE(std::string(e.what()).find("broken"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("fragment"), std::string::npos) << e.what();
    }
}

TEST_F(RenderDeviceGl, TargetsKeepTheirColourAcrossFormats) {
    struct Case {
        bool hdr;
        int msaa;
    };
    for (const Case c : {Case{false, 1}, Case{true, 1}, Case{false, 4}, Case{true, 8}}) {
        SCOPED_TRACE(testing::Message() << "hdr " << c.hdr << " msaa " << c.msaa);
        const uint32_t target = device->CreateRenderTarget({32, 16, c.hdr, true, c.msaa});
        device->BindRenderTarget(target);
        device->SetViewport(0, 0, 32, 16);
        const float color[4] = {2.5f, 0.25f, 0.0f, 1.0f};
        device->Clear(true, true, color);
        std::array<float, 4> pixel{};
        device->ReadPixels(16, 8, 1, 1, GpuPixelType::Float, pixel.data());
        EXPECT_FLOAT_EQ(pixel[0], c.hdr ? 2.5f : 1.0f); // LDR targets clamp
        // An 8-bit channel stores 0.25 as 64/255 = 0.251, so one step of 1/255 is allowed.
        EXPECT_NEAR(pixel[1], 0.25f, 1.0f / 255.0f);
        EXPECT_NE(device->ResolveColorTexture(target), 0u);
        // The back buffer is bound again first, so the target is not destroyed while in use.
        device->BindRenderTarget(0);
        device->DestroyRenderTarget(target);
    }
}

// The main thread may run at most one frame ahead of the driver: each rendered frame is fenced and the
// one before it waited for, however fast frames are submitted.
TEST_F(RenderDeviceGl, KeepsAtMostTwoFramesInFlight) {
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        device->SetViewport(0, 0, 64, 64);
        device->Clear(true, true, grey);
        // Frames end alternately through the device and through RenderSystem, so the limit must
        // hold on both routes. The last frame, 39, is odd and goes through RenderFrame, which is
        // why the pixel read at the end is not grey.
        if (frame % 2 == 0) {
            device->EndFrame();
        } else {
            RenderSystem::RenderFrame();
        }
        EXPECT_GE(device->framesInFlight(), 1); // the frame just submitted is fenced
        EXPECT_LE(device->framesInFlight(), 2);
    }
    EXPECT_EQ(PixelAt(*device, 3, 3), (std::array<uint8_t, 4>{0, 0, 0, 255})); // RenderFrame's clear
}

TEST(RenderDeviceNull, ClearFillsTheViewportOfTheBoundTarget) {
    auto device = RenderDevice::Boot(RenderBackend::Null);
    ASSERT_EQ(RenderDevice::current(), device.get());
    const uint32_t target = device->CreateRenderTarget({8, 8});
    device->BindRenderTarget(target);
    const float black[4] = {0, 0, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    device->SetViewport(0, 0, 8, 8);
    device->Clear(true, true, black);
    // The viewport limits the clear: columns 4 to 7 turn red and columns 0 to 3 keep the black.
    device->SetViewport(4, 0, 4, 8);
    device->Clear(true, true, red);
    EXPECT_EQ(PixelAt(*device, 1, 1), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*device, 6, 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    device.reset();
    EXPECT_EQ(RenderDevice::current(), nullptr);
}

// The null device records clears and paints them only when read; whatever order of full and partial
// clears, blits and reads, what comes back must equal painting every clear at once.
TEST(RenderDeviceNull, RecordedClearsReadBackAsIfPaintedAtOnce) {
    // The expected image, four floats per pixel, painted immediately on every operation. It starts
    // at zero, so a new target must read as zero too.
    struct Reference {
        int width;
        int height;
        std::vector<float> color;
    };
    auto device = RenderDevice::Boot(RenderBackend::Null);
    const std::array<GpuTargetDesc, 2> descs = {GpuTargetDesc{8, 8}, GpuTargetDesc{5, 3}};
    std::array<uint32_t, 2> ids{};
    std::array<Reference, 2> refs;
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = device->CreateRenderTarget(descs[i]);
        refs[i] = {descs[i].width, descs[i].height,
                   std::vector<float>(static_cast<size_t>(descs[i].width) * descs[i].height * 4, 0.0f)};
    }
    // The read makes the device paint what it has recorded so far. The comparison is exact, as
    // clears and blits only copy values.
    auto expectSame = [&](size_t i) {
        device->BindRenderTarget(ids[i]);
        std::vector<float> read(refs[i].color.size());
        device->ReadPixels(0, 0, refs[i].width, refs[i].height, GpuPixelType::Float, read.data());
        EXPECT_EQ(read, refs[i].color);
    };
    uint32_t seed = 12345;
    auto next = [&seed](int bound) {
        // A linear congruential generator with a fixed seed, so each run repeats the same steps.
        // Unsigned overflow wraps by definition, and the low 8 bits are dropped because they
        // repeat after short periods. The result lies in 0 to bound - 1, so bound must be
        // positive.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(bound));
    };
    auto clear = [&](size_t i, int x, int y, int w, int h, float red) {
        Reference& ref = refs[i];
        // The colour carries the caller's number and the rectangle's corner, so a mismatch shows
        // which clear a pixel came from.
        const float rgba[4] = {red, static_cast<float>(x), static_cast<float>(y), 1.0f};
        device->BindRenderTarget(ids[i]);
        device->SetViewport(x, y, w, h);
        device->Clear(true, true, rgba);
        // The reference is clipped to the target: x = -1 with a width of 3 paints columns 0 and 1,
        // and a width of 0 paints nothing.
        for (int py = std::max(y, 0); py < std::min(y + h, ref.height); ++py) {
            for (int px = std::max(x, 0); px < std::min(x + w, ref.width); ++px) {
                std::copy_n(rgba, 4, &ref.color[(static_cast<size_t>(py) * ref.width + px) * 4]);
            }
        }
    };
    // A long run of small clears after a whole one passes the device's limit of recorded rectangles.
    clear(0, 0, 0, 8, 8, 0.25f);
    for (int k = 0; k < 48; ++k) {
        // Fills rows 0 to 5 pixel by pixel; rows 6 and 7 must keep the 0.25 of the whole clear.
        clear(0, k % 8, k / 8, 1, 1, static_cast<float>(k));
    }
    expectSame(0);
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const size_t i = static_cast<size_t>(next(2));
        Reference& ref = refs[i];
        // Out of 20 values, 3 clear the whole target, 12 clear a part, 3 blit from the other
        // target and 2 compare.
        const int op = next(20);
        if (op < 15) {
            const bool whole = op < 3;
            // Starts range from -1 to the full width, so rectangles may hang over an edge or miss
            // the target entirely.
            const int x = whole ? 0 : next(ref.width + 2) - 1;
            const int y = whole ? 0 : next(ref.height + 2) - 1;
            const int w = whole ? ref.width : next(ref.width + 1);
            const int h = whole ? ref.height : next(ref.height + 1);
            clear(i, x, y, w, h, static_cast<float>(step));
        } else if (op < 18) {
            const Reference& from = refs[1 - i];
            device->Blit(ids[1 - i], ids[i]);
            for (int py = 0; py < ref.height; ++py) {
                for (int px = 0; px < ref.width; ++px) {
                    // Nearest sampling, rounded down: going from 8 columns to 5 takes source
                    // columns 0, 1, 3, 4 and 6. The source's recorded clears must show up in the
                    // copy.
                    const int sx = px * from.width / ref.width;
                    const int sy = py * from.height / ref.height;
                    std::copy_n(&from.color[(static_cast<size_t>(sy) * from.width + sx) * 4], 4,
                                &ref.color[(static_cast<size_t>(py) * ref.width + px) * 4]);
                }
            }
        } else {
            expectSame(i);
        }
    }
    // Steps after a target's last random comparison would otherwise go unchecked.
    expectSame(0);
    expectSame(1);
}

} // namespace
} // namespace Engine
