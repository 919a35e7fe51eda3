#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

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

GpuInstance Identity(float r = 1, float g = 1, float b = 1, float a = 1) {
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {r, g, b, a}};
}

// A triangle covering the left half of clip space only.
const std::array<float, 9> LeftTriangle = {-1, -1, 0, 0, -1, 0, -1, 1, 0};
const std::array<uint32_t, 3> TriangleIndices = {0, 1, 2};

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
    device->SetState({BlendMode::Opaque, CullMode::Off, false, false});
    const GpuInstance tint = Identity(1, 0, 0, 1);
    device->DrawMesh(mesh, 0, 3, {&tint, 1});
    EXPECT_EQ(PixelAt(*device, 4, 32), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*device, 60, 32), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(device->stats().drawCalls, 1);
}

TEST_F(RenderDeviceGl, CompileErrorsNameTheShaderAndStage) {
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
        EXPECT_NEAR(pixel[1], 0.25f, 1.0f / 255.0f);
        EXPECT_NE(device->ResolveColorTexture(target), 0u);
        device->BindRenderTarget(0);
        device->DestroyRenderTarget(target);
    }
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
    device->SetViewport(4, 0, 4, 8);
    device->Clear(true, true, red);
    EXPECT_EQ(PixelAt(*device, 1, 1), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*device, 6, 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    device.reset();
    EXPECT_EQ(RenderDevice::current(), nullptr);
}

} // namespace
} // namespace Engine
