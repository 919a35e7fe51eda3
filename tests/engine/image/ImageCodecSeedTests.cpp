#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/image/ImageCodec.h"

namespace {

// The image fuzz target starts from these seeds; each must be a picture the decoder reads in full, or
// the fuzzer would again spend its time on the first bytes.
TEST(ImageCodecSeeds, EverySeedDecodesToItsPixels) {
    const std::filesystem::path folder = std::filesystem::path(KAVI7_SOURCE_DIR) / "fuzz/corpus/ImageDecodeFuzz";
    int decoded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const Engine::DecodedImage image = Engine::ImageCodec::Decode(bytes, entry.path().string());
        EXPECT_GT(image.width, 0);
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width * image.height * image.channels));
        ++decoded;
    }
    EXPECT_GE(decoded, 10);
}

} // namespace
