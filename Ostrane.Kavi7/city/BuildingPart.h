#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/io/Value.h"
#include "engine/localization/LocalizedString.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Collider;
class DiContainer;
class Material;
class Renderer;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class AttachSocket;
class Building;
class BuildingLevelVisual;
class ICityWorld;
class IPartChild;
class PartModelDetails;
struct PlacedItemRecord;

// The root component of a placed part, on a building or standing on its own. It builds the part's model
// from the catalog, copies the model's collider onto itself so the pointer finds the part, keeps its
// record's pose in step with its building and shows the part only on the building model it was placed
// on. Main thread only.
class BuildingPart : public Engine::Behaviour {
public:
    static constexpr const char* NamePrefix = "Part ";

    // Raised by the hover tool when the part is clicked with the primary or secondary action.
    Engine::Event<> PrimaryActionRequested;
    Engine::Event<> SecondaryActionRequested;
    // (angle in degrees)
    Engine::Event<float> RotateRequested;

    // The key in a part record's choices under which the name of the building model it was placed on
    // is kept. Stable across runs: saves depend on it.
    [[nodiscard]] static Engine::Value LevelChoiceKey();

    // Names the object, attaches the part to its building (null for a free-standing part), builds the
    // model and sets up the components on the model's root. Throws Engine::ArgumentNullException for a
    // null record; whatever a component's set-up throws passes on, and the caller then destroys the part.
    void Init(std::shared_ptr<PlacedItemRecord> record, ICityWorld& world, Engine::DiContainer& container,
              Building* building);
    // Tells the model's components, then collects the renderers that ApplyMaterial tints.
    void OnPlaced(bool instant);
    // Detaches from the level visual and the building, kills the part's tweens without completing them
    // and tells the model's components.
    void OnRemoved(bool instant);
    // Destroys the part object (at the end of the frame).
    void DestroySelf();

    // Puts `material` itself (not a copy) on every collected renderer, keeping what they had; a second
    // call before RestoreMaterials keeps what the first one put on.
    void ApplyMaterial(Engine::Material* material);
    void RestoreMaterials();

    [[nodiscard]] bool IsTopLevel() const;
    [[nodiscard]] bool HasOptionA() const { return PrimaryActionRequested.Count() > 0; }
    [[nodiscard]] bool HasOptionB() const { return SecondaryActionRequested.Count() > 0; }
    [[nodiscard]] bool IsRotatable() const { return RotateRequested.Count() > 0; }

    [[nodiscard]] Engine::Vector3 Position() const;
    // The record's rotation (identity without a record).
    [[nodiscard]] Engine::Quaternion Rotation() const;

    [[nodiscard]] const Engine::LocalizedString& primaryLabel() const { return primaryText; }
    void SetPrimaryLabel(Engine::LocalizedString value) { primaryText = std::move(value); }
    [[nodiscard]] const Engine::LocalizedString& secondaryLabel() const { return secondaryText; }
    void SetSecondaryLabel(Engine::LocalizedString value) { secondaryText = std::move(value); }
    [[nodiscard]] ICityWorld* world() const { return cityWorld; }
    void SetWorld(ICityWorld* value) { cityWorld = value; }
    [[nodiscard]] Engine::Collider* rootCollider() const;
    void SetRootCollider(Engine::Collider* value);
    [[nodiscard]] const std::shared_ptr<PlacedItemRecord>& record() const { return partRecord; }
    void SetRecord(std::shared_ptr<PlacedItemRecord> value) { partRecord = std::move(value); }
    [[nodiscard]] bool removed() const { return isRemoved; }
    void SetRemoved(bool value) { isRemoved = value; }
    // Null when the model has no socket (an error was logged when it was built).
    [[nodiscard]] AttachSocket* socket() const;
    void SetSocket(AttachSocket* value);
    // The building's part count when the part attached; material options offset overlapping faces by it.
    [[nodiscard]] int ordinal() const { return partOrdinal; }
    void SetOrdinal(int value) { partOrdinal = value; }
    [[nodiscard]] Building* building() const;
    void SetBuilding(Building* value);
    [[nodiscard]] BuildingLevelVisual* levelVisual() const;
    // The model instance under the part, or null when it could not be built.
    [[nodiscard]] Engine::GameObject* model() const;

private:
    bool AttachToBuilding(Building* owner);
    void BuildModel(ICityWorld& world, Engine::DiContainer& container);
    void CopyCollider(AttachSocket& modelSocket);
    void SyncRecordPose();
    void OnBuildingHeightChanged(float level, float value, bool instant);
    void OnLevelModelChanged(PartModelDetails& model, bool instant);
    void ShowOnlyOnChosenModel(const Engine::GameObject* currentModel);
    template <class F>
    void ForEachChild(F&& call);

    std::vector<Engine::Ref<IPartChild>> children;
    std::vector<Engine::Ref<Engine::Renderer>> renderers;
    std::vector<Engine::Ref<Engine::Material>> savedMaterials;
    Engine::LocalizedString primaryText;
    Engine::LocalizedString secondaryText;
    ICityWorld* cityWorld = nullptr;
    Engine::Ref<Engine::Collider> copiedCollider;
    std::shared_ptr<PlacedItemRecord> partRecord;
    bool isRemoved = false;
    Engine::Ref<AttachSocket> modelSocket;
    int partOrdinal = 0;
    Engine::Ref<BuildingLevelVisual> visual;
    Engine::Ref<Building> owner;
    Engine::Ref<Engine::GameObject> modelObject;
    Engine::EventToken movedToken;
    Engine::EventToken heightToken;
    Engine::EventToken modelToken;
};

} // namespace Ostrane::Kavi7::City
