#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {
class GameObject;
class Prefab;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class CellVariant;

// Spare instances of cell variant prefabs. A building placed or removed swaps the variants of the cells
// around it, and making a variant means making all of its objects; a cell that lets a variant go hands
// it here instead, and the next cell that shows the same prefab takes it back.
//
// Only variants made of plain pieces are kept: transforms, mesh filters and renderers and the variant
// root itself, with the objects the prefab made and no others (besides its markers' drawings). A variant
// goes back to how the prefab made it as it is kept: every tween on its root and markers stops, each
// object gets its made local pose and active flag again, and each marker forgets its cell, taken and
// valid state and its drawing. Anything else (module slots and whatever else could hold state of its
// own) is destroyed as before.
// Main thread only.
class CellVariantPool {
public:
    static constexpr std::size_t DefaultCapacity = 32; // spare instances kept of each prefab

    CellVariantPool() = default;
    ~CellVariantPool();
    CellVariantPool(const CellVariantPool&) = delete;
    CellVariantPool& operator=(const CellVariantPool&) = delete;

    // Spares kept of each prefab; 0 keeps none (every variant let go is destroyed). Spares past a
    // smaller capacity are destroyed at once.
    void SetCapacity(std::size_t value);
    [[nodiscard]] std::size_t capacity() const { return perPrefab; }

    // Notes that the fresh instance may be kept later. The prefab's first tracked instance is recorded
    // (every object's local pose, active flag, component types and child count, in pre-order) once for the
    // prefab; later instances only are compared with that record, and one made otherwise (a builder that
    // does not make the same hierarchy every time) is never kept. The variant's root component is the
    // instance's CellVariant.
    void Track(const std::shared_ptr<Engine::Prefab>& prefab, CellVariant& variant);
    // A spare instance of exactly this prefab (the same prefab object, not only the same id), moved
    // under the parent with its made local pose, and active; null when none is kept.
    [[nodiscard]] Engine::GameObject* Take(const std::shared_ptr<Engine::Prefab>& prefab, Engine::Transform& parent);
    // Keeps the instance of the prefab as a spare when it can be reset and there is room, else destroys
    // it at the end of the frame (Engine::Destroy).
    void Release(const std::shared_ptr<Engine::Prefab>& prefab, Engine::GameObject& instance);
    // Destroys every spare.
    void Clear();

    // Spares kept now of the prefab.
    [[nodiscard]] std::size_t SpareCount(const Engine::Prefab& prefab) const;
    // Where the spares wait, inactive; null until the first is kept. Set by the owner to a transform it
    // outlives the spares with.
    void SetHolderParent(Engine::Transform* parent);

private:
    // One object of an instance as the prefab made it.
    struct MadeObject {
        Engine::Vector3 localPosition;
        Engine::Quaternion localRotation;
        Engine::Vector3 localScale;
        std::vector<const std::type_info*> components; // the types, in order
        std::size_t childCount = 0;
        bool active = true;
    };
    struct Entry {
        std::shared_ptr<Engine::Prefab> prefab;
        std::vector<Engine::Ref<Engine::GameObject>> spares;
        std::vector<MadeObject> made; // empty until the first instance is tracked, or when it is not plain
        bool recorded = false;
    };

    [[nodiscard]] static std::vector<MadeObject> Record(Engine::GameObject& root);
    [[nodiscard]] static bool Matches(Engine::GameObject& root, const std::vector<MadeObject>& made, bool withPoses);
    [[nodiscard]] Entry* Find(const Engine::Prefab& prefab);
    [[nodiscard]] const Entry* Find(const Engine::Prefab& prefab) const;
    [[nodiscard]] Engine::Transform* Holder();
    // Stops the instance's tweens and puts its markers back as made; false when it cannot be (made of
    // other things, or changed since), and then it is only fit to be destroyed.
    [[nodiscard]] static bool Reset(Engine::GameObject& instance, const Entry& entry);

    std::vector<Entry> entries;
    std::size_t perPrefab = DefaultCapacity;
    Engine::Ref<Engine::Transform> holderParent;
    Engine::Ref<Engine::GameObject> holder;
};

} // namespace Ostrane::Kavi7::City
