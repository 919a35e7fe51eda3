/*
 * Keeps the wanted cursor settings in one process-wide record and passes each change on to the
 * open window when there is one. Setters write the record first, so a change made with no window
 * is kept until ApplyToWindow replays visibility, lock mode and image. Getters answer from the
 * record and never ask the window. The record has no lock, so concurrent callers would have to
 * synchronise themselves.
 */
#include "engine/input/Cursor.h"

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/Window.h"

namespace Engine {

namespace {

// The pixels, size and hotspot count only while custom is true; switching to the system cursor
// leaves the old size and hotspot in place. The initial values here are also what Reset goes back
// to.
struct CursorState {
    bool visible = true;
    CursorLockMode lock = CursorLockMode::None;
    bool custom = false;
    std::vector<Color32> pixels;
    int width = 0;
    int height = 0;
    int hotspotX = 0;
    int hotspotY = 0;
};

// A function-local static is built on the first call, so this also works from another file's
// static initialisation.
CursorState& State() {
    static CursorState state;
    return state;
}

// A refused image is only logged: custom stays true, so usesCustomImage still says true and the
// next ApplyToWindow tries the same image again.
void ApplyImage(Window& window, const CursorState& state) {
    if (!state.custom) {
        window.UseSystemCursor();
    } else if (!window.SetCursorImage(state.pixels, state.width, state.height, state.hotspotX, state.hotspotY)) {
        Debug::LogWarning("Cursor: the display cannot show a " + std::to_string(state.width) + "x" +
                          std::to_string(state.height) + " cursor image; keeping the current cursor");
    }
}

} // namespace

bool Cursor::visible() {
    return State().visible;
}

void Cursor::SetVisible(bool visible) {
    State().visible = visible;
    if (Window* window = Window::current()) {
        window->SetCursorVisible(visible);
    }
}

CursorLockMode Cursor::lockState() {
    return State().lock;
}

void Cursor::SetLockState(CursorLockMode mode) {
    State().lock = mode;
    if (Window* window = Window::current()) {
        window->SetCursorLockMode(mode);
    }
}

void Cursor::SetCursorImage(std::span<const Color32> pixels, int width, int height, Vector2 hotspot) {
    // The sign tests come first because a negative int would turn into a huge size_t. Widening
    // before the multiplication avoids int overflow; a 16x16 image needs exactly 256 entries.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw ArgumentException("Cursor::SetCursor: a " + std::to_string(width) + "x" + std::to_string(height) +
                                " image needs that many pixels, got " + std::to_string(pixels.size()));
    }
    // Written as a negated conjunction so that a NaN coordinate, which fails every comparison, is
    // rejected too. For a width of 32, x may be 31.9 but not 32.
    if (!(hotspot.x >= 0.0f && hotspot.y >= 0.0f && hotspot.x < static_cast<float>(width) &&
          hotspot.y < static_cast<float>(height))) {
        throw ArgumentOutOfRangeException("Cursor::SetCursor: the hotspot (" + std::to_string(hotspot.x) + ", " +
                                          std::to_string(hotspot.y) + ") lies outside the " + std::to_string(width) +
                                          "x" + std::to_string(height) + " image");
    }
    // Nothing is stored until both checks have passed, so a throw leaves the previous cursor as it
    // was.
    CursorState& state = State();
    state.custom = true;
    state.pixels.assign(pixels.begin(), pixels.end());
    state.width = width;
    state.height = height;
    // The cast drops the fraction: 31.9 becomes 31, which is still inside the image.
    state.hotspotX = static_cast<int>(hotspot.x);
    state.hotspotY = static_cast<int>(hotspot.y);
    if (Window* window = Window::current()) {
        ApplyImage(*window, state);
    }
}

void Cursor::UseSystemCursor() {
    CursorState& state = State();
    state.custom = false;
    state.pixels.clear();
    if (Window* window = Window::current()) {
        window->UseSystemCursor();
    }
}

bool Cursor::usesCustomImage() {
    return State().custom;
}

void Cursor::ApplyToWindow() {
    Window* window = Window::current();
    if (window == nullptr) {
        return;
    }
    const CursorState& state = State();
    window->SetCursorVisible(state.visible);
    window->SetCursorLockMode(state.lock);
    ApplyImage(*window, state);
}

void Cursor::Reset() {
    State() = CursorState{};
    ApplyToWindow();
}

} // namespace Engine
