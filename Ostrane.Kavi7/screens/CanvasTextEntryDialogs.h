#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Ostran.Core/records/IInteractable.h"
#include "Ostrane.Kavi7/screens/ITextEntryDialogs.h"
#include "engine/core/Ref.h"
#include "engine/di/Inject.h"

namespace Engine {
class Button;
class GameObject;
class InputField;
} // namespace Engine

namespace Ostrane::Kavi7::Editing {
class IWindowStack;
}

namespace Ostrane::Kavi7::Screens {

// Until the window manager lands: each dialog is a plain canvas in the middle of the screen with the
// title, the caption, one line of input and a button per request button, built from the engine's UI
// widgets. It brings its own event system when the scene has none, so the player can type into it.
// The dialogs are objects of the active scene and go with it. While any is open it sits on the
// pointer's window stack, so the city under it takes no clicks or editing keys. Main thread only.
class CanvasTextEntryDialogs final : public ITextEntryDialogs {
public:
    static constexpr int SortingOrder = 500; // over the game's other canvases
    static constexpr int CharacterLimit = 40;

    using Dependencies = Engine::Deps<Engine::Optional<Editing::IWindowStack>>;
    explicit CanvasTextEntryDialogs(Editing::IWindowStack* windows = nullptr);
    ~CanvasTextEntryDialogs() override;
    CanvasTextEntryDialogs(const CanvasTextEntryDialogs&) = delete;
    CanvasTextEntryDialogs& operator=(const CanvasTextEntryDialogs&) = delete;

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
    // What the window stack holds while dialogs are open; it finishes when the last one closes.
    class Focus final : public Ostran::Core::IInteractable {
    public:
        explicit Focus(const CanvasTextEntryDialogs& owner) : owner(&owner) {}
        void Interact() override {}
        [[nodiscard]] bool IsFinished() override;
        void Suspend() override { suspended = true; }
        void Resume() override { suspended = false; }
        [[nodiscard]] bool IsSuspended() const override { return suspended; }
        // The menu key does not open the pause menu over a dialog.
        [[nodiscard]] bool AllowsSecondaryAction() override { return false; }
        [[nodiscard]] Ostran::Core::CursorKind GetCursorKind() override { return Ostran::Core::CursorKind::System; }

        bool onStack = false;

    private:
        const CanvasTextEntryDialogs* owner;
        bool suspended = false;
    };

    struct Shown {
        int id = 0;
        Engine::Ref<Engine::GameObject> root;
        Engine::Ref<Engine::InputField> input;
        std::vector<Engine::Ref<Engine::Button>> buttons;
    };

    [[nodiscard]] const Shown* Find(int dialog) const;

    Editing::IWindowStack* windows; // may be null: the dialogs then only draw
    Focus focus{*this};
    std::vector<Shown> open;
    int lastId = 0;
};

} // namespace Ostrane::Kavi7::Screens
