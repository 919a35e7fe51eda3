#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicMaterial.h"

namespace Sonquil {

struct PhysicMaterialTableEntry {
    Engine::Ref<Engine::PhysicMaterial> material;
    float occlusion = 1.0f;  // 0 lets sound through .. 1 blocks it
    float absorption = 0.0f; // 0 reflects everything .. 1 absorbs everything
};

// How each surface material sounds: its occlusion and its absorption, an authored asset. Lookups go by the
// material's identity; Rebuild (run at load and after every edit of the entries) fills them, skipping
// entries whose material is gone, and a material listed twice keeps its last entry.
class PhysicMaterialTable : public Engine::Object {
public:
    explicit PhysicMaterialTable(std::string name = "PhysicMaterialTable") : Engine::Object(std::move(name)) {}

    std::vector<PhysicMaterialTableEntry> entries;

    void Rebuild();

    // False (value untouched) for a missing, destroyed or unlisted material.
    bool TryGetOcclusion(const Engine::PhysicMaterial* material, float& value) const;
    bool TryGetAbsorption(const Engine::PhysicMaterial* material, float& value) const;

private:
    std::unordered_map<int, float> occlusionValues;
    std::unordered_map<int, float> absorptionValues;
};

} // namespace Sonquil
