#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/screens/ITextEntryDialogs.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class GameObject;
class InputField;
} // namespace Engine

namespace Ostrane::Kavi7::Screens {

// Until the window manager lands: each dialog is a plain canvas in the middle of the screen with the
// title, the caption, one line of input and a button per request button, built from the engine's UI
// widgets. It brings its own event system when the scene has none, so the player can type into it.
// The dialogs are objects of the active scene and go with it. Main thread only.
class CanvasTextEntryDialogs final : public ITextEntryDialogs {
public:
    static constexpr int SortingOrder = 500; // over the game's other canvases
    static constexpr int CharacterLimit = 40;

    int Open(Ostran::Core::PopupRequest request, const std::string& caption, const std::string& text,
             std::function<void(const std::string&)> changed) override;
    [[nodiscard]] std::string EnteredText(int dialog) const override;
    void Close(int dialog) override;

    // The id of the dialog opened last that is still open, 0 for none.
    [[nodiscard]] int newest() const;
    // The open dialog's widgets, null for an id that is not open.
    [[nodiscard]] Engine::InputField* Input(int dialog) const;
    [[nodiscard]] Engine::Button* ButtonAt(int dialog, std::size_t index) const;

private:
    struct Shown {
        int id = 0;
        Engine::Ref<Engine::GameObject> root;
        Engine::Ref<Engine::InputField> input;
        std::vector<Engine::Ref<Engine::Button>> buttons;
    };

    [[nodiscard]] const Shown* Find(int dialog) const;

    std::vector<Shown> open;
    int lastId = 0;
};

} // namespace Ostrane::Kavi7::Screens
