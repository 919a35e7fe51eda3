#pragma once

#include "engine/scene/Behaviour.h"

namespace Engine {

class EventSystem;
class IUIInputSource;

// Turns input into UI events for the event system on the same object. Disabling the module stops the
// UI taking input without touching the devices.
class BaseInputModule : public Behaviour {
public:
    // Called once per frame by the current event system.
    virtual void Process() = 0;
    [[nodiscard]] virtual bool IsPointerOverGameObject() const { return false; }

    [[nodiscard]] EventSystem* eventSystem() const;
    // The devices the module reads (text fields read typed text and keys from it), or null.
    [[nodiscard]] virtual IUIInputSource* inputSource() const { return nullptr; }
};

} // namespace Engine
