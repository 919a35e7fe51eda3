#pragma once

#include <memory>
#include <span>
#include <vector>

#include "Ostrane.Kavi7/city/CellMarker.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Material;
class Mesh;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class ModuleSlot;

// The root component of every cell variant prefab: its paintable markers and its module slots, in the
// order the prefab lists them. Missing slots are kept (and skipped by the cell).
class CellVariant : public Engine::Behaviour {
public:
    // What draws a shown marker: one mesh and material shared by every marker of the variant (the mesh
    // is shared by every variant of a prefab set, hence shared_ptr). No mesh draws nothing.
    struct MarkerLook {
        std::shared_ptr<Engine::Mesh> mesh;
        std::shared_ptr<Engine::Material> material;
    };

    // The markers stay where they are from the variant's first frame on: adding one is for its prefab's
    // builder only.
    CellMarker& AddMarker(Engine::Vector3 localPosition, CellMarker::Settings settings);
    [[nodiscard]] std::span<CellMarker> markers() { return markerList; }
    [[nodiscard]] std::span<const CellMarker> markers() const { return markerList; }
    [[nodiscard]] const MarkerLook& markerLook() const { return look; }
    void SetMarkerLook(MarkerLook value) { look = std::move(value); }
    // Whether the object is the drawing of one of the markers.
    [[nodiscard]] bool IsMarkerDrawing(const Engine::GameObject& object) const;

    [[nodiscard]] const std::vector<Engine::Ref<ModuleSlot>>& slots() const { return slotList; }
    void SetSlots(std::vector<Engine::Ref<ModuleSlot>> value) { slotList = std::move(value); }

    // Whether the variant was made exactly as its prefab's first tracked instance, so that it may be kept for
    // reuse and reset from that instance's record (CellVariantPool).
    [[nodiscard]] bool madeAsPrefab() const { return asPrefab; }
    void SetMadeAsPrefab(bool value) { asPrefab = value; }

private:
    std::vector<CellMarker> markerList;
    std::vector<Engine::Ref<ModuleSlot>> slotList;
    MarkerLook look;
    bool asPrefab = false;
};

} // namespace Ostrane::Kavi7::City
