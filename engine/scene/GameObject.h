#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/detail/SlotPool.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/detail/ComponentList.h"
#include "engine/scene/detail/ComponentQuery.h"

namespace Engine {

class Scene;
class Transform;

namespace detail {
// The game object AddComponent is building a component for; read by Component's constructor.
GameObject* ExchangeConstructingOwner(GameObject* owner);
} // namespace detail

// An object in a scene: a name, an active flag, a layer, a tag, a Transform (made with it, always the
// first component) and further components in the order they were added. Its scene owns it; hold it
// through Ref<GameObject> beyond the current call.
class GameObject : public Object {
public:
    static constexpr int LayerCount = 32;

    // Makes an active game object in `parent`'s scene, or in the active scene without a parent. Under a
    // parent its local pose is the identity. Valid until destroyed.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The first game object active in the hierarchy with that name, searching the loaded scenes and then
    // the persistent one, roots in order, each in pre-order. Null when none.
    [[nodiscard]] static GameObject* Find(std::string_view name);

    ~GameObject() override;

    [[nodiscard]] bool activeSelf() const { return activeSelfFlag; }
    // Active itself and every ancestor active (false while Instantiate is still building it).
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchyFlag; }
    // Runs Awake (first time) and OnEnable, or OnDisable, on the behaviours of every object whose
    // activeInHierarchy changes, in hierarchy pre-order, each object's components in order.
    void SetActive(bool value);

    [[nodiscard]] int layer() const { return layerIndex; }
    // 0..31; anything else throws ArgumentOutOfRangeException.
    void SetLayer(int layer);
    [[nodiscard]] const std::string& tag() const { return tagName; }
    void SetTag(std::string tag) { tagName = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tagName == tag; }

    // Marks objects that never move (kept for renderers and queries that care).
    [[nodiscard]] bool isStatic() const { return staticFlag; }
    void SetIsStatic(bool value) { staticFlag = value; }

    [[nodiscard]] Scene* scene() const { return owningScene; }
    [[nodiscard]] Transform& transform() const { return *transformComponent; }

    [[nodiscard]] std::size_t componentCount() const { return componentList.size(); }
    // Throws ArgumentOutOfRangeException for an index outside [0, componentCount).
    [[nodiscard]] Component& GetComponentAtIndex(std::size_t index) const {
        if (index >= componentList.size()) {
            ThrowComponentIndex(index);
        }
        return *componentList[index];
    }

    // Adds a component. When the object is active in the hierarchy, a behaviour's Awake and (if enabled)
    // OnEnable run before this returns. Adding a Transform throws InvalidOperationException.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a Component type");
        static_assert(!std::is_same_v<T, Transform>, "every GameObject has exactly one Transform");
        GameObject* previous = detail::ExchangeConstructingOwner(this);
        std::unique_ptr<T> component;
        try {
            component = std::make_unique<T>(std::forward<Args>(args)...);
        } catch (...) {
            detail::ExchangeConstructingOwner(previous);
            throw;
        }
        detail::ExchangeConstructingOwner(previous);
        T* added = component.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            AttachBehaviour(std::move(component), *added, detail::CallbackMaskOf<T>(), detail::FrameCallsOf<T>());
        } else {
            componentList.PushBack(std::move(component));
        }
        return added;
    }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        return detail::FindComponent<T>(*this, detail::QueryScope::Self, true);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        return detail::FindComponents<T>(*this, detail::QueryScope::Self, true);
    }
    template <class T>
    bool TryGetComponent(T*& component) const {
        component = GetComponent<T>();
        return component != nullptr;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (T* existing = GetComponent<T>()) {
            return existing;
        }
        return AddComponent<T>();
    }
    // Self first, then descendants in pre-order.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        return detail::FindComponent<T>(*this, detail::QueryScope::Children, includeInactive);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return detail::FindComponents<T>(*this, detail::QueryScope::Children, includeInactive);
    }
    // Self first, then each ancestor up to the root.
    template <class T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const {
        return detail::FindComponent<T>(*this, detail::QueryScope::Parents, includeInactive);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        return detail::FindComponents<T>(*this, detail::QueryScope::Parents, includeInactive);
    }

    // Game objects live in the same pooled storage as components (engine/core/detail/SlotPool.h): a city
    // makes and frees them by the hundred thousand.
    static void* operator new(std::size_t size) { return detail::AllocatePooled(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { detail::FreePooled(memory, size); }

private:
    friend class Transform;
    friend class Scene;
    friend struct detail::SceneInternals;

    GameObject(std::string name, Scene& scene);
    [[noreturn]] void ThrowComponentIndex(std::size_t index) const;

    // The type is known where the component is made, so no cast is needed to tell a behaviour.
    void AttachBehaviour(std::unique_ptr<Component> component, Behaviour& behaviour, std::uint8_t callbacks,
                         const detail::FrameCalls& calls);

    // Laid out so that the flags fill the padding after Object's fields and the whole object fits two
    // cache lines (its pool slot).
    bool activeSelfFlag = true;
    bool staticFlag = false;
    bool activeInHierarchyFlag = false;
    bool staged = false;        // being built by Instantiate (or a prefab template): inactive in hierarchy
    bool destroying = false;    // OnDisable/OnDestroy are running or done
    bool destroyQueued = false; // Destroy was called; FlushDestroys will finish it
    int layerIndex = 0;
    detail::ComponentList componentList;
    std::string tagName = "Untagged";
    Transform* transformComponent = nullptr;
    Scene* owningScene = nullptr;
    std::uint32_t sceneSlot = 0; // index in the owning scene's object list
    // How many of the components are behaviours: objects without any skip the activation walk's casts.
    std::uint32_t behaviourCount = 0;
};

} // namespace Engine

#include "engine/scene/Transform.h"
