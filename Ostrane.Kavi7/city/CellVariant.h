#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class CellMarker;
class ModuleSlot;

// The root component of every cell variant prefab: its paintable markers and its module slots, in the
// order the prefab lists them. Missing entries are kept (and skipped by the cell).
class CellVariant : public Engine::Behaviour {
public:
    [[nodiscard]] const std::vector<Engine::Ref<CellMarker>>& markers() const { return markerList; }
    void SetMarkers(std::vector<Engine::Ref<CellMarker>> value) { markerList = std::move(value); }
    [[nodiscard]] const std::vector<Engine::Ref<ModuleSlot>>& slots() const { return slotList; }
    void SetSlots(std::vector<Engine::Ref<ModuleSlot>> value) { slotList = std::move(value); }

    // Whether the variant was made exactly as its prefab's first tracked instance, so that it may be kept for
    // reuse and reset from that instance's record (CellVariantPool).
    [[nodiscard]] bool madeAsPrefab() const { return asPrefab; }
    void SetMadeAsPrefab(bool value) { asPrefab = value; }

private:
    std::vector<Engine::Ref<CellMarker>> markerList;
    std::vector<Engine::Ref<ModuleSlot>> slotList;
    bool asPrefab = false;
};

} // namespace Ostrane::Kavi7::City
