#pragma once

#include <functional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {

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
        pending.push_back([this, &destination, key] {
            Object* copy = Find(*key);
            destination = copy == nullptr ? Ref<T>() : Ref<T>(dynamic_cast<T*>(copy));
        });
    }

    // The copy of `source`, or null when it is outside the hierarchy or was not (yet) copied.
    [[nodiscard]] Object* Find(const Object& source) const;
    // True for the source hierarchy's game objects and their components.
    [[nodiscard]] bool IsInside(const Object& source) const;

private:
    friend struct CloneMapAccess;

    template <class T>
    static const Object* AsObject(T* pointer) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return pointer;
        } else {
            return dynamic_cast<const Object*>(pointer);
        }
    }

    void AddSourceObject(const GameObject& source);
    void Add(const Object& source, Object& copy);
    void ResolvePending();

    std::unordered_set<const GameObject*> sourceObjects;
    std::unordered_map<const Object*, Object*> copies;
    std::vector<std::function<void()>> pending;
};

} // namespace Engine
