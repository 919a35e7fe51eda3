/*
 * Serves per-material occlusion and absorption from two maps keyed by instance ID. Rebuild fills
 * both from the entries and the two getters only read them, so an edit of the entries has no
 * effect on lookups until Rebuild runs again.
 */
#include "Sonquil/PhysicMaterialTable.h"

namespace Sonquil {

namespace {

bool Find(const std::unordered_map<int, float>& map, const Engine::PhysicMaterial* material, float& value) {
    // The liveness check must come first, because the key is read through the pointer.
    if (!Engine::IsAlive(material)) {
        return false;
    }
    const auto it = map.find(material->GetInstanceID());
    if (it == map.end()) {
        return false;
    }
    value = it->second;
    return true;
}

} // namespace

void PhysicMaterialTable::Rebuild() {
    occlusionValues.clear();
    absorptionValues.clear();
    for (const PhysicMaterialTableEntry& entry : entries) {
        if (const Engine::PhysicMaterial* material = entry.material.get()) {
            occlusionValues[material->GetInstanceID()] = entry.occlusion;
            absorptionValues[material->GetInstanceID()] = entry.absorption;
        }
    }
}

bool PhysicMaterialTable::TryGetOcclusion(const Engine::PhysicMaterial* material, float& value) const {
    return Find(occlusionValues, material, value);
}

bool PhysicMaterialTable::TryGetAbsorption(const Engine::PhysicMaterial* material, float& value) const {
    return Find(absorptionValues, material, value);
}

} // namespace Sonquil
