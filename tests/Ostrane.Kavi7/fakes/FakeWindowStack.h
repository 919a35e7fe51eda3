/*
 * Stands in for the window stack by keeping pushed items in a list and answering the other queries
 * from public fields.
 */
#pragma once

#include <utility>
#include <vector>

#include "Ostrane.Kavi7/editing/IWindowStack.h"

namespace Ostrane::Kavi7::Fakes {

// A window stack that records what is pushed, with a window-open flag and slider ranges a test sets.
class FakeWindowStack final : public Editing::IWindowStack {
public:
    // The pointer is stored as given, null included, without calling the item or owning it.
    void Push(Ostran::Core::IInteractable* item) override { pushed.push_back(item); }
    // Clear also erases the record, so a test must look at `pushed` before it.
    void Clear() override { pushed.clear(); }
    [[nodiscard]] Engine::Vector2 GetPointerPosition() const override { return pointer; }
    // Callers get null here and have to cope without an event system.
    [[nodiscard]] Engine::EventSystem* GetEventSystem() override { return nullptr; }
    [[nodiscard]] bool IsAnyWindowOpen() override { return open; }
    [[nodiscard]] std::pair<float, float> CameraSpeedRange() const override { return speedRange; }
    [[nodiscard]] std::pair<float, float> CameraPointerSpeedRange() const override { return pointerSpeedRange; }

    std::vector<Ostran::Core::IInteractable*> pushed;
    Engine::Vector2 pointer;
    bool open = false;
    std::pair<float, float> speedRange{0.5f, 2.f};
    std::pair<float, float> pointerSpeedRange{0.5f, 2.f};
};

} // namespace Ostrane::Kavi7::Fakes
