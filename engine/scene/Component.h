#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/detail/SlotPool.h"
#include "engine/scene/detail/ComponentQuery.h"

namespace Engine {

class CloneMap;
class GameObject;
class Transform;

namespace detail {
struct SceneInternals;
class BehaviourList;

// Which per-frame callbacks a behaviour type overrides; only those put it on the frame lists. HasStart
// stands for Start and the start routine both.
enum CallbackBits : std::uint8_t {
    HasUpdate = 1,
    HasLateUpdate = 2,
    HasFixedUpdate = 4,
    HasStart = 8,
    AllCallbacks = HasUpdate | HasLateUpdate | HasFixedUpdate | HasStart,
};

// The lifecycle flags of a component and, for behaviours, of the behaviour: two bytes that sit in the
// padding after Object's fields, so that neither class needs a word of its own.
struct ComponentFlags {
    bool destroying : 1 = false;               // OnDisable/OnDestroy are running or done
    bool destroyQueued : 1 = false;            // Destroy was called; FlushDestroys will finish it
    bool enabled : 1 = true;                   // behaviours: the enabled flag
    bool awoken : 1 = false;                   // behaviours: Awake ran
    bool started : 1 = false;                  // behaviours: Start ran
    bool live : 1 = false;                     // behaviours: OnEnable was delivered and OnDisable not yet
    bool behaviour : 1 = false;                // the component is a Behaviour
    std::uint8_t callbacks : 4 = AllCallbacks; // behaviours: CallbackBits of the type
};
} // namespace detail

// Something attached to a GameObject. Components are made only by GameObject::AddComponent, so their
// game object is already known inside their constructor. A component's name is its game object's name.
class Component : public Object {
public:
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *owner; }
    [[nodiscard]] Transform& transform() const;

    // The game object's name: a component keeps none of its own.
    [[nodiscard]] const std::string& name() const override;
    // Renames the game object (and so every component on it).
    void SetName(std::string name) override;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        return detail::FindComponent<T>(*owner, detail::QueryScope::Self, true);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        return detail::FindComponents<T>(*owner, detail::QueryScope::Self, true);
    }
    template <class T>
    bool TryGetComponent(T*& component) const {
        component = GetComponent<T>();
        return component != nullptr;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        return detail::FindComponent<T>(*owner, detail::QueryScope::Children, includeInactive);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return detail::FindComponents<T>(*owner, detail::QueryScope::Children, includeInactive);
    }
    template <class T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const {
        return detail::FindComponent<T>(*owner, detail::QueryScope::Parents, includeInactive);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        return detail::FindComponents<T>(*owner, detail::QueryScope::Parents, includeInactive);
    }

    // Cloning contract, used by Instantiate(const GameObject&): add a component of the same type to
    // `target` (with target.AddComponent<T>(...)), copy this one's state into it, pass every Ref field
    // through `map.Remap(copy->field, field)` and return the copy. References into the copied hierarchy
    // then point at the copies; others stay as they are. Awake does not run here: the copy is woken when
    // the whole clone is complete. The enabled flag of behaviours is copied by the engine. A component
    // that keeps the default (returns null) cannot be cloned: an error names it and the clone lacks it.
    virtual Component* CloneInto(GameObject& target, CloneMap& map) const;

    // Components live in pooled storage by size (engine/core/detail/SlotPool.h): those of one type made together
    // sit side by side, so a frame walking them walks memory in order. Placement and over-aligned forms
    // keep their usual meaning.
    static void* operator new(std::size_t size) { return detail::AllocatePooled(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { detail::FreePooled(memory, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* memory, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(memory, size, align);
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

protected:
    // Only valid inside GameObject::AddComponent, which provides the owner.
    Component();

private:
    friend class GameObject;
    friend class Behaviour;
    friend struct detail::SceneInternals;
    friend class detail::BehaviourList;

    explicit Component(GameObject* owner);

    detail::ComponentFlags flags;
    GameObject* owner;
};

namespace detail {

// GetComponent<T> asks every component on its way whether it is a T, and a dynamic_cast answers by
// walking the type's bases and comparing type names. The answer depends only on the component's type, so
// it is remembered per type: later components of a type seen before take one comparison of type_info
// addresses. A T reached only by a cross-cast (an interface) still takes the dynamic_cast every time.
template <class T>
T* CastComponent(Component& component) {
    if constexpr (requires(Component * base) { static_cast<T*>(base); }) {
        struct Answer {
            const std::type_info* type;
            bool isT;
        };
        thread_local std::vector<Answer> answers; // the few types ever asked about for this T
        const std::type_info* type = &typeid(component);
        for (const Answer& answer : answers) {
            if (answer.type == type) {
                return answer.isT ? static_cast<T*>(&component) : nullptr;
            }
        }
        T* cast = dynamic_cast<T*>(&component);
        answers.push_back({type, cast != nullptr});
        return cast;
    } else {
        return dynamic_cast<T*>(&component);
    }
}

} // namespace detail

} // namespace Engine
