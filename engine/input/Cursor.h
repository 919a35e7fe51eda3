#pragma once

#include <span>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/platform/CursorLockMode.h"

namespace Engine {

// The mouse cursor: shown or hidden, free, confined or locked, the system arrow or an image. The state
// is kept without a window too (headless runs, tests) and applied to the window that is open.
class Cursor {
public:
    [[nodiscard]] static bool visible();
    static void SetVisible(bool visible);
    [[nodiscard]] static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);

    // Shows `texture` as the cursor with its click point at `hotspot` (pixels from the image's top-left);
    // null shows the system cursor. The texture's pixels are copied, so it may change or go away
    // afterwards. Works with any image type that offers width(), height() and GetPixels32() (rows from
    // the bottom), such as Texture2D. A hotspot outside the image throws ArgumentOutOfRangeException.
    template <class Image>
    static void SetCursor(const Image* texture, Vector2 hotspot) {
        if (texture == nullptr) {
            UseSystemCursor();
            return;
        }
        const auto pixels = texture->GetPixels32();
        SetCursorImage(pixels, texture->width(), texture->height(), hotspot);
    }
    // Same with raw pixels: width × height entries, rows from the bottom. A size that does not match the
    // pixels throws ArgumentException.
    static void SetCursorImage(std::span<const Color32> pixels, int width, int height, Vector2 hotspot);
    static void UseSystemCursor();
    // True while an image (not the system cursor) is the cursor.
    [[nodiscard]] static bool usesCustomImage();

    // Applies the kept state to the open window (after a window was opened), and back to defaults.
    static void ApplyToWindow();
    static void Reset();
};

} // namespace Engine
