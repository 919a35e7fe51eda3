/*
 * A hook entry as the frame loop stores it; it runs only while its HookEntry part is active.
 */
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/HookToken.h"
#include "engine/loop/FramePhase.h"

namespace Engine::detail {

struct FrameHook : HookEntry {
    FramePhase phase = FramePhase::Update;
    int order = 0;
    std::uint64_t sequence = 0;
    std::function<void()> run;
};

} // namespace Engine::detail
