#pragma once

#include <memory>

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/ToolHoverTracker.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::Screens {
class IWorldAnchoredPopup;
}

namespace Ostrane::Kavi7::Editing {

class ClickEditToolA;
class HoverHighlighter;
class InteractionController;

// The tool for parts: the highlighter shows the hovered part in every edit mode but the parts mode,
// where the part remover takes over (a newly hovered part passes through the highlighter first, in the
// same frame). A sub-tool that holds the pointer keeps it; it also sees the frames whose pointer hits
// nothing, so a turn let go of over empty space still ends.
class PartHoverDispatcher final : public Engine::Behaviour, public IHoverTarget {
public:
    // Scene components and services that outlive the dispatcher; the popup may be null.
    struct Setup {
        HoverHighlighter* highlighter = nullptr;
        ClickEditToolA* remover = nullptr;
        InteractionController* controller = nullptr;
        Screens::IWorldAnchoredPopup* popup = nullptr;
    };
    // Makes the highlighter the first sub-tool (it is entered at once).
    void Init(const Setup& setup);

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override;
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return !tracker || tracker->CanChangeTarget(); }

    [[nodiscard]] IHoverTarget* CurrentTool() const { return tracker ? tracker->Current() : nullptr; }

private:
    void Select(Engine::GameObject& object);

    HoverHighlighter* highlighter = nullptr; // not owned
    ClickEditToolA* remover = nullptr;       // not owned
    Engine::Ref<InteractionController> controller;
    Screens::IWorldAnchoredPopup* popup = nullptr; // not owned
    std::unique_ptr<ToolHoverTracker> tracker;
    Engine::Ref<Engine::GameObject> lastHovered;
};

} // namespace Ostrane::Kavi7::Editing
