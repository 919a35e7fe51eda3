#pragma once

#include <span>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/platform/Resolution.h"

namespace Ostran::Core {

class ScreenUtility {
public:
    // The window's size with the refresh rate of the screen's current mode.
    [[nodiscard]] static Engine::Resolution CurrentResolution();

    // The first entry with the current width and height whose refresh rate, rounded to whole hertz, is
    // the current one's (a 59.94 Hz entry matches a 60 Hz mode). A list answers index 0 when none
    // matches, an array -1.
    static bool TryGetCurrentResolutionIndex(const std::vector<Engine::Resolution>& list, int& index);
    static bool TryGetCurrentResolutionIndex(std::span<const Engine::Resolution> array, int& index);
    // The same against a given current resolution.
    static bool FindResolution(std::span<const Engine::Resolution> entries, const Engine::Resolution& current,
                               int& index);
};

// Which way the view should scroll when the pointer is in a band along the window's edges.
class ScreenEdgeDetector {
public:
    // Adds (-1, 0) left of border.x, (1, 0) right of width - border.x, (0, -1) below border.y and (0, 1)
    // above height - border.y (all strict; opposite edges cancel). With insideOnly the pointer must also be
    // inside the window on that axis. True when the direction is not zero.
    static bool TryGetEdgeDirection(Engine::Vector2 pointer, Engine::Vector2 border, bool insideOnly,
                                    Engine::Vector2& direction);
    static bool TryGetEdgeDirection(Engine::Vector2 pointer, Engine::Vector2 border, bool insideOnly,
                                    Engine::Vector2 windowSize, Engine::Vector2& direction);
};

} // namespace Ostran::Core
