/*
 * Answers two questions about the window: which entry of a resolution list matches it, and which
 * edges the pointer is near. Both index lookups build the current resolution, hand it to
 * FindResolution and differ only in their fallback index. The edge detector's shorter overload
 * reads the window size and forwards to the one that does the arithmetic.
 */
#include "Ostran.Core/extensions/ScreenUtility.h"

#include "engine/render/Screen.h"

namespace Ostran::Core {

Engine::Resolution ScreenUtility::CurrentResolution() {
    return {Engine::Screen::width(), Engine::Screen::height(), Engine::Screen::currentResolution().refreshRate};
}

// Leaves index untouched when nothing matches, so callers set their own fallback. With duplicates
// the earliest entry wins.
bool ScreenUtility::FindResolution(std::span<const Engine::Resolution> entries, const Engine::Resolution& current,
                                   int& index) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const Engine::Resolution& entry = entries[i];
        if (entry.width == current.width && entry.height == current.height &&
            entry.refreshRate.RoundedHertz() == current.refreshRate.RoundedHertz()) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool ScreenUtility::TryGetCurrentResolutionIndex(const std::vector<Engine::Resolution>& list, int& index) {
    if (FindResolution(list, CurrentResolution(), index)) {
        return true;
    }
    // Index 0 is a fallback here, so only the return value tells it from a real match on the first
    // entry.
    index = 0;
    return false;
}

bool ScreenUtility::TryGetCurrentResolutionIndex(std::span<const Engine::Resolution> array, int& index) {
    if (FindResolution(array, CurrentResolution(), index)) {
        return true;
    }
    index = -1;
    return false;
}

bool ScreenEdgeDetector::TryGetEdgeDirection(Engine::Vector2 pointer, Engine::Vector2 border, bool insideOnly,
                                             Engine::Vector2& direction) {
    const Engine::Vector2 window{static_cast<float>(Engine::Screen::width()),
                                 static_cast<float>(Engine::Screen::height())};
    return TryGetEdgeDirection(pointer, border, insideOnly, window, direction);
}

bool ScreenEdgeDetector::TryGetEdgeDirection(Engine::Vector2 pointer, Engine::Vector2 border, bool insideOnly,
                                             Engine::Vector2 windowSize, Engine::Vector2& direction) {
    direction = Engine::Vector2::zero;
    const float w = windowSize.x;
    const float h = windowSize.y;
    // With a border of 10, x = 5 scrolls left. x = -3 does so only without insideOnly, and x = 0
    // counts as outside.
    if (pointer.x < border.x && (!insideOnly || pointer.x > 0)) {
        direction.x -= 1;
    }
    // Not an else branch: in a window narrower than two borders both tests can hold, and the axis
    // then cancels to 0.
    if (pointer.x > w - border.x && (!insideOnly || pointer.x < w)) {
        direction.x += 1;
    }
    if (pointer.y < border.y && (!insideOnly || pointer.y > 0)) {
        direction.y -= 1;
    }
    if (pointer.y > h - border.y && (!insideOnly || pointer.y < h)) {
        direction.y += 1;
    }
    return direction != Engine::Vector2::zero;
}

} // namespace Ostran::Core
