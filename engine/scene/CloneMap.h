#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {

class Component;
class GameObject;

// Source-to-copy table of one Instantiate(const GameObject&). Component::CloneInto passes each Ref field
// through Remap: a reference to an object inside the copied hierarchy (a game object, a transform or a
// component) is pointed at its copy, any other reference is kept. A reference to a component of the
// hierarchy that could not be cloned becomes null.
class CloneMap {
public:
    // `destination` must keep its address until Instantiate returns (a field of the copy does): a
    // reference to a component that is copied later is filled in once every copy exists.
    template <class T>
    void Remap(Ref<T>& destination, const Ref<T>& source) {
        T* target = source.get();
        const Object* key = target == nullptr ? nullptr : AsObject(target);
        if (key == nullptr || !IsInside(*key)) {
            destination = source;
            return;
        }
        if (Object* copy = Find(*key)) {
            destination = Ref<T>(dynamic_cast<T*>(copy));
            return;
        }
        destination = nullptr;
        pending.push_back({&destination, key, &Assign<T>});
    }

    // The copy of `source`, or null when it is outside the hierarchy or was not (yet) copied.
    [[nodiscard]] Object* Find(const Object& source) const;
    // True for the source hierarchy's game objects and their components.
    [[nodiscard]] bool IsInside(const Object& source) const;

private:
    friend struct CloneMapAccess;

    static constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

    // One source game object, in the hierarchy's pre-order.
    struct Slot {
        const GameObject* source = nullptr;
        GameObject* copy = nullptr;
        std::size_t parent = NoSlot;    // slot of the parent; NoSlot for the root
        std::size_t firstComponent = 0; // where its components' copies start in componentCopies
        std::size_t componentCount = 0; // the source's components when the copy began
    };

    struct PendingFix {
        void* destination;
        const Object* key;
        void (*assign)(void* destination, Object* copy);
    };

    template <class T>
    static const Object* AsObject(T* pointer) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return pointer;
        } else {
            return dynamic_cast<const Object*>(pointer);
        }
    }

    template <class T>
    static void Assign(void* destination, Object* copy) {
        *static_cast<Ref<T>*>(destination) = copy == nullptr ? Ref<T>() : Ref<T>(dynamic_cast<T*>(copy));
    }

    // Lays out the slots of `root`'s hierarchy; called once before anything is copied.
    void Prepare(const GameObject& root);
    [[nodiscard]] std::size_t SlotOf(const GameObject& source) const;
    [[nodiscard]] Object* const* ComponentEntry(const Component& source) const;
    void ResolvePending();

    std::vector<Slot> slots;
    // (source, slot) sorted by address, for the lookups of references into the hierarchy.
    std::vector<std::pair<const GameObject*, std::size_t>> bySource;
    // Indexed by a slot's firstComponent plus the component's index on its source object.
    std::vector<Object*> componentCopies;
    std::vector<PendingFix> pending;
};

} // namespace Engine
