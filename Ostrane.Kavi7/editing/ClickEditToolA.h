#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/PartCommands.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Disc;
class Material;
class MeshFilter;
class ShapeRenderer;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IAudioCuePlayer;
}

namespace Ostrane::Kavi7::City {
class BuildingPart;
}

namespace Ostrane::Kavi7::Editing {

class InteractionController;

// The part remover of the parts mode: marks the hovered part with a disc that grows to the part's width
// and a ghost of its model, and removes it on the press of the primary action (not the release), with a
// flash and a cue. It never holds the pointer.
//
// A removal the history refused (the command threw) keeps the part held and shows no flash, so the
// marker stays on the part that is still there.
class ClickEditToolA final : public Engine::Behaviour, public IHoverTarget {
public:
    static constexpr float DiscMargin = 0.2f;   // beyond the part's half width
    static constexpr float DiscSeconds = 0.15f; // growth of the disc on attach
    static constexpr float DefaultRadius = 0.5f;
    static constexpr float RingThickness = 0.08f;

    // The shapes and the ghost belong to the tool's own object tree; the services outlive the scene.
    struct Setup {
        Engine::Color flashColour = Engine::Color(1, 0, 0, 1);
        Engine::ShapeRenderer* colourShape = nullptr; // flashed; white on enter
        Engine::Disc* disc = nullptr;                 // marks the part
        std::string attachCue;
        std::string clickCue;
        Engine::MeshFilter* ghost = nullptr;
        InteractionController* controller = nullptr;
        RemovePartCommand::Factory* factory = nullptr;
        App::IAudioCuePlayer* cues = nullptr;
    };
    // Also takes the disc's radius as the base every attach starts from. Without a disc the tool draws its
    // own ring (which is then also the flashed shape), and without a ghost its own see-through one.
    void Init(const Setup& setup);

    // Hidden until entered.
    void Awake() override;
    void OnDestroy() override;
    ~ClickEditToolA() override;

    // Called by the part dispatcher when the remover is not already its current tool.
    void Attach(City::BuildingPart& part);

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::Rotate; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return releaseFlag; }
    void SetCanRelease(bool value) { releaseFlag = value; }

    [[nodiscard]] City::BuildingPart* part() const;
    [[nodiscard]] float baseRadius() const { return discBaseRadius; }

private:
    void Follow();

    Engine::Color flashColour;
    Engine::Ref<Engine::ShapeRenderer> colourShape;
    Engine::Ref<Engine::Disc> disc;
    std::string attachCue;
    std::string clickCue;
    Engine::Ref<Engine::MeshFilter> ghost;
    std::unique_ptr<Engine::Material> ghostMaterial; // of the tool's own ghost
    Engine::Ref<InteractionController> controller;
    RemovePartCommand::Factory* factory = nullptr; // the scene container's
    App::IAudioCuePlayer* cues = nullptr;          // the application's
    float discBaseRadius = 1.0f;
    Engine::Ref<City::BuildingPart> held;
    Engine::Tween discTween;
    std::optional<ToolBehaviour::ClickFlash> flash;
    bool releaseFlag = true;
};

} // namespace Ostrane::Kavi7::Editing
