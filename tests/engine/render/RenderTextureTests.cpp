/*
 * Checks the life of render textures: reuse and ageing in the temporary pool, refusal of bad
 * descriptors, and reading, clearing and copying through the active target. The pool tests run on
 * the null backend, since they compare only pointers and counts, while the last test needs real
 * pixels and uses the graphics fixture. The pool is static, so its fixture empties it after each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

class RenderTexturePool : public ::testing::Test {
protected:
    void SetUp() override { device = RenderDevice::Boot(RenderBackend::Null); }
    void TearDown() override {
        // The pool is emptied while the device that its textures were made on still exists.
        RenderTexture::ClearTemporaryPool();
        device.reset();
    }
    std::unique_ptr<RenderDevice> device;
};

TEST_F(RenderTexturePool, ReleasedTexturesAreReusedOnlyForTheSameDescriptor) {
    RenderTexture* a =
        RenderTexture::GetTemporary(64, 32, 24, RenderTextureFormat::DefaultHDR, RenderTextureReadWrite::Linear, 8);
    RenderTexture* b =
        RenderTexture::GetTemporary(64, 32, 24, RenderTextureFormat::DefaultHDR, RenderTextureReadWrite::Linear, 8);
    // Both requests are identical and neither texture has been returned, so the pool has to make a
    // second one.
    EXPECT_NE(a, b) << "a texture in use was handed out twice";
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(
        RenderTexture::GetTemporary(64, 32, 24, RenderTextureFormat::DefaultHDR, RenderTextureReadWrite::Linear, 8), a);
    RenderTexture::ReleaseTemporary(a);
    // Texture a is idle again here, and each descriptor differs from its own in one respect: size,
    // depth, format or sample count. A pool that ignored that field would hand a back.
    for (const RenderTextureDescriptor d :
         {RenderTextureDescriptor{32, 32, 24, RenderTextureFormat::DefaultHDR, RenderTextureReadWrite::Linear, 8},
          RenderTextureDescriptor{64, 32, 0, RenderTextureFormat::DefaultHDR, RenderTextureReadWrite::Linear, 8},
          RenderTextureDescriptor{64, 32, 24, RenderTextureFormat::ARGB32, RenderTextureReadWrite::Linear, 8},
          RenderTextureDescriptor{64, 32, 24, RenderTextureFormat::DefaultHDR, RenderTextureReadWrite::Linear, 1}}) {
        RenderTexture* other = RenderTexture::GetTemporary(d);
        EXPECT_NE(other, a);
        RenderTexture::ReleaseTemporary(other);
    }
    RenderTexture::ReleaseTemporary(b);
}

TEST_F(RenderTexturePool, IdleTexturesAreCollectedAfterSomeFrames) {
    RenderTexture* t = RenderTexture::GetTemporary(16, 16);
    RenderTexture::ReleaseTemporary(t);
    // Taken after the release, so the count includes idle textures and not just those in use.
    const int before = RenderTexture::temporaryCount();
    RenderTexture::CollectTemporaries(2);
    RenderTexture::CollectTemporaries(2);
    EXPECT_EQ(RenderTexture::temporaryCount(), before);
    // With a limit of 2, two collections leave the idle texture alone and the third removes it.
    RenderTexture::CollectTemporaries(2);
    EXPECT_EQ(RenderTexture::temporaryCount(), before - 1);
}

TEST_F(RenderTexturePool, ForeignTexturesAreNotTakenIn) {
    RenderTexture own(8, 8, 0);
    LogCapture log;
    // The pool must not adopt a texture it did not create: this one belongs to the stack. The two
    // releases together log one warning, and a later request of the same size must not return it.
    RenderTexture::ReleaseTemporary(&own);
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_NE(RenderTexture::GetTemporary(8, 8, 0), &own);
}

TEST(RenderTexture, RejectsImpossibleSizesAndSampleCounts) {
    EXPECT_THROW(RenderTexture(0, 8, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(RenderTexture(8, 20000, 0), ArgumentOutOfRangeException);
    // The size is valid here, so the sample count of 3 is what gets refused.
    EXPECT_THROW(RenderTexture(RenderTextureDescriptor{8, 8, 0, RenderTextureFormat::Default,
                                                       RenderTextureReadWrite::Default, 3}),
                 ArgumentOutOfRangeException);
}

using RenderTextureGl = GlFixture;

TEST_F(RenderTextureGl, ActiveTargetIsWhatReadPixelsReads) {
    RenderTexture target(
        RenderTextureDescriptor{16, 8, 24, RenderTextureFormat::DefaultHDR, RenderTextureReadWrite::Linear, 8});
    RenderTexture::SetActive(&target);
    const float green[4] = {0, 3, 0, 1};
    Graphics::Clear(true, true, green);
    // Pixel 15,7 is the last one of a 16 by 8 target. The float read returns 3 unclamped, which a
    // format limited to 0 to 1 could not hold.
    const std::vector<float> hdr = Graphics::ReadPixelsFloat(15, 7, 1, 1);
    EXPECT_FLOAT_EQ(hdr[1], 3.0f);
    // Columns 10 to 17 run past the width of 16, and the read throws instead of returning a
    // partial block.
    EXPECT_THROW((void)Graphics::ReadPixels(10, 0, 8, 8), ArgumentOutOfRangeException);

    RenderTexture::SetActive(nullptr);
    const float red[4] = {1, 0, 0, 1};
    Graphics::Clear(true, true, red);
    EXPECT_EQ(Graphics::ReadPixels(0, 0, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));

    RenderTexture small(4, 2, 0, RenderTextureFormat::ARGB32);
    // The green in the target has to survive the red clear of the screen. Copying into an 8-bit
    // format clamps its 3 to 1, which reads back as 255.
    Graphics::Blit(&target, &small);
    RenderTexture::SetActive(&small);
    EXPECT_EQ(Graphics::ReadPixels(3, 1, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
    RenderTexture::SetActive(nullptr);
}

} // namespace
} // namespace Engine
