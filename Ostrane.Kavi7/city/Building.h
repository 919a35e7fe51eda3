#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class DiContainer;
}

namespace Ostrane::Kavi7::City {

struct BuildingRecord;
class IBuildingChild;
class ICityWorld;
class SkyLink;

// The root component of a placed building. The world grid makes it from the building root prefab, hands
// it the building's record, then tells it (and through it the components below it) that it was placed;
// removal runs the same way back. The visible model, the height, the influence on the ground and the
// radius effects are the children's work; the building keeps the record, the part count and the links.
// Main thread only; the record is shared with the commands and the save code.
class Building : public Engine::Behaviour {
public:
    static constexpr const char* NamePrefix = "Building ";
    static constexpr std::size_t LinkCapacity = 32;
    // Shared by buildings and parts: a notice reached a root that never got its record.
    static constexpr const char* MissingRecordWarning =
        "A placed building or part has no record; its components are told anyway.";

    Building();
    ~Building() override;

    // Raised after WorldGrid moved or turned the building.
    Engine::Event<> Moved;
    // (level, height value, instant), raised by the height controller.
    Engine::Event<float, float, bool> HeightChanged;
    // Raised by a module slot of the building after it registered an offer.
    Engine::Event<> ModuleOffered;

    // Names the object after the record's id, keeps the record, the world and the container, then sets
    // up every child component on the object and its active descendants, in hierarchy order. Throws
    // Engine::ArgumentNullException for a null record; whatever a child's set-up throws passes on, and
    // the caller then destroys the half-made building.
    void Init(std::shared_ptr<BuildingRecord> record, ICityWorld& world, Engine::DiContainer& container);
    // Tells the children, in order. Without a record (Init never ran) it warns and still tells them.
    void OnPlaced(bool instant);
    // Marks the building removed, kills its tweens without completing them and tells the children.
    void OnRemoved(bool instant);
    // Detaches its own link handlers and destroys the building object (at the end of the frame).
    void Dispose();

    // True when one of the building's links has `other` as an end.
    [[nodiscard]] bool IsLinkedTo(const Building& other) const;

    [[nodiscard]] Engine::Vector3 Position() const;
    [[nodiscard]] Engine::Vector3 GetGroundPosition() const;
    // The record's rotation (identity without a record).
    [[nodiscard]] Engine::Quaternion Rotation() const;

    [[nodiscard]] const std::shared_ptr<BuildingRecord>& record() const { return buildingRecord; }
    void SetRecord(std::shared_ptr<BuildingRecord> value) { buildingRecord = std::move(value); }
    // Null before Init. The world grid owns its buildings and outlives them.
    [[nodiscard]] ICityWorld* world() const { return cityWorld; }
    void SetWorld(ICityWorld* value) { cityWorld = value; }
    [[nodiscard]] Engine::DiContainer* container() const { return diContainer; }
    void SetContainer(Engine::DiContainer* value) { diContainer = value; }
    [[nodiscard]] int partCounter() const { return parts; }
    void SetPartCounter(int value) { parts = value; }
    // The links the building takes part in; the sky-link manager owns them and keeps this list.
    [[nodiscard]] std::vector<SkyLink*>& links() { return linkList; }
    [[nodiscard]] const std::vector<SkyLink*>& links() const { return linkList; }
    // Set from the start of the removal on; code that looks for buildings treats it as gone.
    [[nodiscard]] bool removed() const { return isRemoved; }
    void SetRemoved(bool value) { isRemoved = value; }

private:
    void OnMoved();
    void OnHeightChanged(float level, float value, bool instant);
    template <class F>
    void ForEachChild(F&& call);

    std::vector<Engine::Ref<IBuildingChild>> children;
    ICityWorld* cityWorld = nullptr;
    int parts = 0;
    Engine::DiContainer* diContainer = nullptr;
    std::shared_ptr<BuildingRecord> buildingRecord;
    std::vector<SkyLink*> linkList;
    bool isRemoved = false;
    Engine::EventToken movedToken;
    Engine::EventToken heightToken;
};

} // namespace Ostrane::Kavi7::City
