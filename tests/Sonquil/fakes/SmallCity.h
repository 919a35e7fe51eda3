#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Sonquil/PhysicMaterialTable.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil::Tests {

// Box buildings on their own layer, with two surface materials: concrete, listed in the table (occlusion
// 0.8, absorption 0.3), and plaster, which the table does not know.
class SmallCity {
public:
    static constexpr int BuildingLayer = 8;
    static constexpr int Mask = 1 << BuildingLayer;

    SmallCity() {
        table.entries.push_back({concrete.get(), 0.8f, 0.3f});
        table.Rebuild();
    }

    // A box of `size` centred at `centre`.
    Engine::GameObject& Building(Engine::Vector3 centre, Engine::Vector3 size, Engine::PhysicMaterial* surface) {
        Engine::GameObject& object = *Engine::GameObject::Create("Building " + std::to_string(buildings.size()));
        object.SetLayer(BuildingLayer);
        object.transform().SetPosition(centre);
        auto* box = object.AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetSharedMaterial(surface);
        buildings.push_back(&object);
        return object;
    }
    // A wall across the z axis at `z`, wide and high enough that every jittered ray between points near
    // the axis crosses it; with `gap`, a slot of 0.3 units stays open along the axis itself.
    void Wall(float z, Engine::PhysicMaterial* surface, bool gap = false) {
        if (!gap) {
            Building({0.0f, 0.0f, z}, {60.0f, 60.0f, 2.0f}, surface);
            return;
        }
        Building({-15.15f, 0.0f, z}, {30.0f, 60.0f, 2.0f}, surface);
        Building({15.15f, 0.0f, z}, {30.0f, 60.0f, 2.0f}, surface);
        Building({0.0f, 15.15f, z}, {0.3f, 30.0f, 2.0f}, surface);
        Building({0.0f, -15.15f, z}, {0.3f, 30.0f, 2.0f}, surface);
    }
    // Six slabs closing a room of inner half-size `half` around `centre`.
    void Room(Engine::Vector3 centre, float half, Engine::PhysicMaterial* surface) {
        const float t = 1.0f;
        const float outer = 2.0f * (half + t);
        const float off = half + t / 2.0f;
        Building(centre + Engine::Vector3{off, 0, 0}, {t, outer, outer}, surface);
        Building(centre + Engine::Vector3{-off, 0, 0}, {t, outer, outer}, surface);
        Building(centre + Engine::Vector3{0, off, 0}, {outer, t, outer}, surface);
        Building(centre + Engine::Vector3{0, -off, 0}, {outer, t, outer}, surface);
        Building(centre + Engine::Vector3{0, 0, off}, {outer, outer, t}, surface);
        Building(centre + Engine::Vector3{0, 0, -off}, {outer, outer, t}, surface);
    }

    std::unique_ptr<Engine::PhysicMaterial> concrete = std::make_unique<Engine::PhysicMaterial>("Concrete");
    std::unique_ptr<Engine::PhysicMaterial> plaster = std::make_unique<Engine::PhysicMaterial>("Plaster");
    PhysicMaterialTable table;
    std::vector<Engine::GameObject*> buildings;
};

} // namespace Sonquil::Tests
