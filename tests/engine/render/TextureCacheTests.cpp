/*
 * Follows textures from their CPU pixels to the GPU and back: drawing uploads them through the
 * cache, Apply marks a changed texture for a new upload, and Sweep drops entries of destroyed
 * ones. The last test goes the other way and reads a float render target into textures of two
 * formats, with clipping.
 */
#include <gtest/gtest.h>

#include "engine/image/Texture2D.h"
#include "engine/render/CameraMath.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

using TextureCacheGl = GlFixture;

// Draws a full-view quad textured with `texture` and returns the pixels left and right of the centre.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> DrawTextured(Texture2D& texture) {
    Material material(Shader::Find("Unlit/Texture"));
    material.SetMainTexture(&texture);
    DrawList list;
    DrawItem item;
    item.mesh = Primitives::Shared(PrimitiveType::Quad);
    item.material = &material;
    list.Add(item);
    RenderView view;
    // The camera sits one unit in front of the quad and the orthographic box is one unit wide and
    // high, so the quad fills the viewport exactly.
    view.view = CameraMath::WorldToCameraMatrix({0, 0, -1}, Quaternion::identity);
    view.projection = Matrix4x4::Ortho(-0.5f, 0.5f, -0.5f, 0.5f, 0.1f, 10);
    view.viewportWidth = 64;
    view.viewportHeight = 64;
    list.Execute(view, {});
    // Columns 16 and 48 of 64 are the centres of the left and right halves, each well inside one
    // texel of a two-texel texture.
    return {Graphics::ReadPixels(16, 32, 1, 1), Graphics::ReadPixels(48, 32, 1, 1)};
}

TEST_F(TextureCacheGl, TexturesAreUploadedAgainAfterApply) {
    Texture2D texture(2, 1, TextureFormat::RGBA32, false);
    // Point filtering keeps the two texels from blending, so exact colours can be compared.
    texture.SetFilterMode(FilterMode::Point);
    texture.SetPixel(0, 0, {1, 0, 0, 1});
    texture.SetPixel(1, 0, {0, 0, 1, 1});
    texture.Apply();
    auto [left, right] = DrawTextured(texture);
    EXPECT_EQ(left, (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(right, (std::vector<uint8_t>{0, 0, 255, 255}));

    // SetPixel changes only the CPU copy; the draw below must still show the old red texel.
    texture.SetPixel(0, 0, {0, 1, 0, 1});
    std::tie(left, right) = DrawTextured(texture);
    EXPECT_EQ(left[1], 0) << "not applied yet";
    texture.Apply();
    std::tie(left, right) = DrawTextured(texture);
    EXPECT_EQ(left[1], 255);
    // The second upload reused the texture's entry instead of adding another.
    EXPECT_EQ(TextureCache::size(), 1);
}

TEST_F(TextureCacheGl, DestroyedTexturesLeaveTheCacheAtTheNextSweep) {
    auto texture = std::make_unique<Texture2D>(1, 1);
    texture->Apply();
    EXPECT_NE(TextureCache::Upload(*texture), 0u);
    EXPECT_EQ(TextureCache::size(), 1);
    texture.reset();
    // Destroying the texture is not enough: its entry is removed when the cache is swept.
    TextureCache::Sweep();
    EXPECT_EQ(TextureCache::size(), 0);
    EXPECT_EQ(TextureCache::Resolve(nullptr), 0u);
}

TEST_F(TextureCacheGl, ReadPixelsIntoATextureKeepsHdrOnlyInFloatFormats) {
    RenderTexture target(RenderTextureDescriptor{8, 8, 0, RenderTextureFormat::DefaultHDR});
    RenderTexture::SetActive(&target);
    const float bright[4] = {2.0f, 0.5f, 0.0f, 1.0f};
    Graphics::Clear(true, false, bright);
    Texture2D half(8, 8, TextureFormat::RGBAHalf, false);
    Graphics::ReadPixels(half, 0, 0, 8, 8, 0, 0);
    EXPECT_FLOAT_EQ(half.GetPixel(3, 3).r, 2.0f);
    Texture2D bytes(4, 4, TextureFormat::RGBA32, false);
    // With the offset (2, 1) in a 4x4 texture, only columns 2 to 3 and rows 1 to 3 receive pixels.
    Graphics::ReadPixels(bytes, 0, 0, 8, 8, 2, 1); // mostly off the texture: clipped
    // The 2.0 in the target is clamped to 1.0 by the byte format.
    EXPECT_FLOAT_EQ(bytes.GetPixel(3, 3).r, 1.0f);
    EXPECT_FLOAT_EQ(bytes.GetPixel(1, 3).r, 0.0f) << "left of the destination offset";
    EXPECT_FLOAT_EQ(bytes.GetPixel(3, 0).r, 0.0f) << "below the destination offset";
    // The active target is global, so it is unset before the local render texture goes out of
    // scope.
    RenderTexture::SetActive(nullptr);
}

} // namespace
} // namespace Engine
