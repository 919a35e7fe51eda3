/*
 * Checks that the cursor settings are kept and read back with no window to apply them to, and that
 * an unusable image is refused without touching the current one. The fixture resets the cursor
 * before each test, so the first reads see the defaults.
 */
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/input/Cursor.h"
#include "tests/engine/input/InputTestFixture.h"

namespace Engine::Tests {
namespace {

using CursorTest = InputTest;

TEST_F(CursorTest, KeepsItsStateWithoutAWindow) {
    EXPECT_TRUE(Cursor::visible());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    Cursor::SetVisible(false);
    Cursor::SetLockState(CursorLockMode::Confined);
    EXPECT_FALSE(Cursor::visible());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Confined);

    const Texture2D image(8, 8);
    Cursor::SetCursor(&image, {2.0f, 3.0f});
    EXPECT_TRUE(Cursor::usesCustomImage());
    // The cast gives the null a texture pointer type, so the call is resolved as an image and not
    // as a bare nullptr.
    Cursor::SetCursor(static_cast<const Texture2D*>(nullptr), {});
    EXPECT_FALSE(Cursor::usesCustomImage()) << "null means the system cursor";
}

TEST_F(CursorTest, RejectsHotspotsOutsideAndSizesThatDoNotMatch) {
    const Texture2D image(4, 4);
    // Hotspots count from 0, so on a 4-pixel-wide image x may be 0 to 3 and 4 is already outside.
    EXPECT_THROW(Cursor::SetCursor(&image, {4.0f, 0.0f}), ArgumentOutOfRangeException);
    EXPECT_THROW(Cursor::SetCursor(&image, {-1.0f, 0.0f}), ArgumentOutOfRangeException);
    // A 4x4 image needs 16 pixels and this list has 10.
    const std::vector<Color32> pixels(10);
    EXPECT_THROW(Cursor::SetCursorImage(pixels, 4, 4, {}), ArgumentException);
    EXPECT_FALSE(Cursor::usesCustomImage()) << "a rejected image changes nothing";
}

} // namespace
} // namespace Engine::Tests
