#pragma once

#include <vector>

#include "Ostrane.Kavi7/city/ICellSlot.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

class CellMarker;

// The root component of every cell variant prefab: its paintable markers and its module slots, in the
// order the prefab lists them. Missing entries are kept (and skipped by the cell).
class CellVariant : public Engine::Behaviour {
public:
    [[nodiscard]] const std::vector<Engine::Ref<CellMarker>>& markers() const { return markerList; }
    void SetMarkers(std::vector<Engine::Ref<CellMarker>> value) { markerList = std::move(value); }
    [[nodiscard]] const std::vector<Engine::Ref<ICellSlot>>& slots() const { return slotList; }
    void SetSlots(std::vector<Engine::Ref<ICellSlot>> value) { slotList = std::move(value); }

private:
    std::vector<Engine::Ref<CellMarker>> markerList;
    std::vector<Engine::Ref<ICellSlot>> slotList;
};

} // namespace Ostrane::Kavi7::City
