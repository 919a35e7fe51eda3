#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class GameObject;
}

namespace Ostrane::Kavi7::City {

class CellMarker;
class ModuleSlot;

// The root component of every cell variant prefab: its paintable markers and its module slots, in the
// order the prefab lists them. Missing entries are kept (and skipped by the cell).
class CellVariant : public Engine::Behaviour {
public:
    // One object of the variant as its prefab made it.
    struct MadeObject {
        Engine::Ref<Engine::GameObject> object;
        Engine::Vector3 localPosition;
        Engine::Quaternion localRotation;
        Engine::Vector3 localScale;
        bool active = true;
        std::size_t componentCount = 0;
    };

    [[nodiscard]] const std::vector<Engine::Ref<CellMarker>>& markers() const { return markerList; }
    void SetMarkers(std::vector<Engine::Ref<CellMarker>> value) { markerList = std::move(value); }
    [[nodiscard]] const std::vector<Engine::Ref<ModuleSlot>>& slots() const { return slotList; }
    void SetSlots(std::vector<Engine::Ref<ModuleSlot>> value) { slotList = std::move(value); }

    // Every object of the variant in hierarchy pre-order as made, when the variant may be reused
    // (CellVariantPool); empty otherwise.
    [[nodiscard]] const std::vector<MadeObject>& madeState() const { return made; }
    void SetMadeState(std::vector<MadeObject> value) { made = std::move(value); }

private:
    std::vector<Engine::Ref<CellMarker>> markerList;
    std::vector<Engine::Ref<ModuleSlot>> slotList;
    std::vector<MadeObject> made;
};

} // namespace Ostrane::Kavi7::City
