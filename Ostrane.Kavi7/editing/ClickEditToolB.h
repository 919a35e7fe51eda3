#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/ToolBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Disc;
class Material;
class Rectangle;
class ShapeRenderer;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IAudioCuePlayer;
}

namespace Ostrane::Kavi7::City {
class Building;
class BuildingPart;
} // namespace Ostrane::Kavi7::City

namespace Ostrane::Kavi7::Editing {

class InteractionController;

// The building remover of the parts mode: recolours every part of the hovered building, marks it with a
// disc sized to its footprint that rises to its top, and removes the building with its parts on the
// press of the primary action, with a flash and a cue. Leaving the building gives the parts their
// materials back; a removed building's parts go with it and are not touched again. It never holds the
// pointer.
//
// A removal the history refused (the command threw) keeps the building held and its parts listed, so
// leaving it later still restores them, and shows no flash.
class ClickEditToolB final : public Engine::Behaviour, public IHoverTarget {
public:
    static constexpr float RiseSeconds = 0.65f;
    static constexpr float LineThickness = 0.08f;

    // The shapes belong to the tool's own object tree; the material and services outlive the scene.
    struct Setup {
        Engine::Color flashColour = Engine::Color(1, 0, 0, 1);
        Engine::ShapeRenderer* colourShape = nullptr; // flashed; white on enter
        Engine::Disc* disc = nullptr;                 // marks the building, rises to its top
        std::string attachCue;
        std::string clickCue;
        Engine::Material* highlight = nullptr;  // put on the parts while hovered
        Engine::Rectangle* sizeShape = nullptr; // sized to the footprint
        InteractionController* controller = nullptr;
        RemoveBuildingCommand::Factory* factory = nullptr;
        App::IAudioCuePlayer* cues = nullptr;
    };
    // Missing shapes and material are made by the tool: a ring (also the flashed shape), a square frame
    // and a red highlight.
    void Init(const Setup& setup);

    // Hidden until entered.
    void Awake() override;
    void OnDestroy() override;
    ~ClickEditToolB() override;

    // Called by the building dispatcher when the remover is not already its current tool.
    void Attach(City::Building& building);

    void OnEnter(IHoverTarget* previous) override;
    void OnExit(IHoverTarget* next) override;
    void OnPointer(PointerHit all, PointerHit masked) override;
    [[nodiscard]] Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::Rotate; }
    [[nodiscard]] bool WantsCellHighlight() override { return true; }
    [[nodiscard]] Engine::Vector3 Position() override;
    [[nodiscard]] bool CanRelease() override { return releaseFlag; }
    void SetCanRelease(bool value) { releaseFlag = value; }

    [[nodiscard]] City::Building* building() const;
    // The parts wearing the highlight now.
    [[nodiscard]] std::size_t recolouredCount() const { return recoloured.size(); }

private:
    void Follow();
    void FitDisc(City::Building& building);
    void RestoreParts();

    Engine::Color flashColour;
    Engine::Ref<Engine::ShapeRenderer> colourShape;
    Engine::Ref<Engine::Disc> disc;
    std::string attachCue;
    std::string clickCue;
    Engine::Ref<Engine::Material> highlight;
    std::unique_ptr<Engine::Material> ownHighlight; // when none was given
    Engine::Ref<Engine::Rectangle> sizeShape;
    Engine::Ref<InteractionController> controller;
    RemoveBuildingCommand::Factory* factory = nullptr; // the scene container's
    App::IAudioCuePlayer* cues = nullptr;              // the application's
    Engine::Ref<City::Building> held;
    std::vector<Engine::Ref<City::BuildingPart>> recoloured;
    Engine::Tween discTween;
    std::optional<ToolBehaviour::ClickFlash> flash;
    bool releaseFlag = true;
};

} // namespace Ostrane::Kavi7::Editing
