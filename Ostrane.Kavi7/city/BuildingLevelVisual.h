#pragma once

#include <optional>
#include <string>

#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/di/Inject.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::App {
class IAudioCuePlayer;
}

namespace Ostrane::Kavi7::City {

class MeshBoundsHelper;
class HeightController;
class PartModelDetails;

// Turns a building's level into a model: the building's seeded selector picks a model prefab for the
// level; when the pick changes the old model is demolished (or destroyed) and the new one instantiated,
// its collision mesh copied onto the building and the building sunk so the model's top sits at the
// height value. Main thread only.
class BuildingLevelVisual : public Engine::Behaviour, public IBuildingChild, public Engine::IInjectable {
public:
    static constexpr const char* DefaultCueName = "building_level_swap";

    // (the new model's details, instant), raised after every model swap.
    Engine::Event<PartModelDetails&, bool> modelChanged;

    void Inject(Engine::DiContainer& container) override;
    void Awake() override;

    // Subscribes to the building's height changes.
    void Setup(Building& building) override;
    // Shows the model for the stored level.
    void OnPlaced(bool instant) override;
    // Demolishes the current model.
    void OnRemoved(bool instant) override;

    // Shows the model the selector picks for the level. The new model's prefab is resolved before the
    // old model goes, so an id without a prefab throws App::ObjectException and leaves the building as
    // it was.
    void OnLevelChanged(float level, float value, bool instant);
    // Sinks the building so that its collider's top sits at the height value.
    void PlaceTop(float value);
    void Unbind();

    // The details of the model prefab the selector picks for the level, read from the prefab's template
    // (valid while the prefab is registered); null without a prefab or details.
    [[nodiscard]] PartModelDetails* GetVisualFor(float level) const;
    [[nodiscard]] PartModelDetails* GetLowestVisual() const { return GetVisualFor(0.f); }
    [[nodiscard]] PartModelDetails* GetHighestVisual() const { return GetVisualFor(1.f); }
    [[nodiscard]] Engine::Vector3 GetTopPoint() const;
    [[nodiscard]] Engine::Vector3 GetAnchorPoint() const;

    // The model now shown, or null.
    [[nodiscard]] Engine::GameObject* modelInstance() const;
    [[nodiscard]] const std::string& modelId() const { return shownId; }
    [[nodiscard]] PartModelDetails* details() const;
    [[nodiscard]] const std::string& cueName() const;
    void SetCueName(std::string value) { cue = std::move(value); }
    // Looked up on the same object when not set.
    [[nodiscard]] MeshBoundsHelper* bounds() const;
    void SetBounds(MeshBoundsHelper* value);
    [[nodiscard]] HeightController* heightController() const;
    void SetHeightController(HeightController* value);
    [[nodiscard]] Building* building() const;

private:
    [[nodiscard]] Building* OwningBuilding() const;
    void RemoveCurrentModel(bool instant);
    void AdoptModel(Engine::GameObject& instance, float value, bool instant);

    Engine::Ref<MeshBoundsHelper> meshBounds;
    Engine::Ref<HeightController> height;
    std::optional<std::string> cue;        // DefaultCueName unless set
    App::IAudioCuePlayer* audio = nullptr; // the scene's cue player; outlives the buildings
    Engine::Ref<Building> owner;
    Engine::Ref<Engine::GameObject> model;
    std::string shownId;
    Engine::Ref<PartModelDetails> modelDetails;
    Engine::EventToken heightToken;
};

} // namespace Ostrane::Kavi7::City
