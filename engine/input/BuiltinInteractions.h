#pragma once

#include "engine/input/IInputInteraction.h"

namespace Engine {

// "Press": reacts to the binding crossing the press point. Parameters "pressPoint" (default: the input
// settings') and "behavior": "PressOnly" (default: performs on press and stays performed, cancels on
// release), "ReleaseOnly" (starts on press, performs on release) or "PressAndRelease" (performs on
// press and again on release).
class PressInteraction final : public IInputInteraction {
public:
    enum class Behavior { PressOnly, ReleaseOnly, PressAndRelease };

    void Process(InputInteractionContext& context) override;
    void SetParameter(std::string_view name, std::string_view value) override;

    float pressPoint = 0.0f; // 0: the settings' default
    Behavior behavior = Behavior::PressOnly;
};

// "Hold": starts on press, performs once the binding has been held for "duration" seconds (default:
// the settings' hold time) on the settings' clock, then stays performed until released; a release
// before that cancels. Parameter "pressPoint" as for Press.
class HoldInteraction final : public IInputInteraction {
public:
    void Process(InputInteractionContext& context) override;
    void SetParameter(std::string_view name, std::string_view value) override;

    float duration = 0.0f; // 0: the settings' default
    float pressPoint = 0.0f;
};

} // namespace Engine
