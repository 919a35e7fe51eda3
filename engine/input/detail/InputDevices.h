#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/platform/InputEvent.h"

namespace Engine::detail {

// The devices and their control table. Applying an event changes control values and lists the ids of
// the controls that changed, so the action side only looks at actions bound to those.
class InputDevices {
public:
    [[nodiscard]] static InputDevices& Get();

    // Ids of the input updates run so far; a control's edge is "this frame" when it happened in the
    // latest one.
    [[nodiscard]] std::uint64_t update() const { return updateIndex; }
    void BeginUpdate(std::vector<int>& changed);

    void Apply(const InputEvent& event, std::vector<int>& changed);
    // Lets go of every key and button (focus lost).
    void ReleaseAll(std::vector<int>& changed);
    // Every control back to rest, edges cleared (tests, shutdown).
    void Reset();

    // The control at a path such as "<Mouse>/scroll/y", ignoring case; null when there is none.
    [[nodiscard]] InputControl* Find(std::string_view path) const;
    [[nodiscard]] InputControl& control(int id) const { return *controls[static_cast<size_t>(id)]; }
    [[nodiscard]] int controlCount() const { return static_cast<int>(controls.size()); }

    float pressPoint = 0.5f;
    float releasePoint = 0.375f;

    Keyboard keyboard;
    Mouse mouse;

private:
    InputDevices();
    template <class T, class... Extra>
    std::unique_ptr<T> Add(std::string name, std::string_view device, std::string_view parent, Extra&... extra);
    void BuildKeyboard();
    void BuildMouse();
    void SetButton(ButtonControl& button, float value, std::vector<int>& changed);
    void SetVector(Vector2Control& control, Vector2 value, std::vector<int>& changed);
    void SetKey(Key key, bool down, std::vector<int>& changed);

    // Non-owning: the controls are owned by the keyboard and the mouse above, which live as long.
    std::vector<InputControl*> controls;
    std::uint64_t updateIndex = 0;
};

} // namespace Engine::detail
