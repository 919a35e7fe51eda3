#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeName.h"
#include "engine/di/DiContainer.h"
#include "engine/di/detail/TypeList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace detail {

// One pooled item and, for items the pool owns itself, its owner (components belong to their objects).
template <class T>
struct PoolItem {
    T* item = nullptr;
    std::unique_ptr<T> owner;
};

template <class T, class Params>
class MemoryPoolBase;

template <class T, class... Params>
class MemoryPoolBase<T, TypeList<Params...>> {
public:
    virtual ~MemoryPoolBase() = default;

    // An inactive item, or a new one when none is left (the pool grows). Calls OnSpawned, then
    // Reinitialize with the parameters.
    T* Spawn(Params... params) {
        T* item = TakeOrCreate();
        active.insert(item);
        OnSpawned(*item);
        Reinitialize(std::forward<Params>(params)..., *item);
        return item;
    }

    // Gives an active item back (OnDespawned runs). An item that is not active in this pool, such as
    // one despawned twice, is an error and leaves the pool unchanged.
    void Despawn(T* item) {
        if (item == nullptr || !active.contains(item)) {
            throw InvalidOperationException("Despawn: the item is not active in the pool of '" + TypeName<T>() +
                                            "' (despawned twice, or spawned by another pool)");
        }
        active.erase(item);
        OnDespawned(*item);
        inactive.push_back(item);
    }

    [[nodiscard]] int NumActive() const { return static_cast<int>(active.size()); }
    [[nodiscard]] int NumInactive() const { return static_cast<int>(inactive.size()); }
    [[nodiscard]] int NumTotal() const { return NumActive() + NumInactive(); }

    // Creates inactive items until there are at least count of them in total.
    void Prewarm(int count) {
        while (NumTotal() < count) {
            inactive.push_back(Create());
        }
    }

protected:
    // Once per new item, before it is first stored as inactive.
    virtual void OnCreated(T&) {}
    virtual void OnSpawned(T&) {}
    // Gives a spawned item its spawn parameters.
    virtual void Reinitialize(Params..., T&) {}
    virtual void OnDespawned(T&) {}

private:
    template <class, class>
    friend class Engine::MemoryPoolBinder;

    T* TakeOrCreate() {
        if (inactive.empty()) {
            return Create();
        }
        T* item = inactive.back();
        inactive.pop_back();
        return item;
    }

    T* Create() {
        if (!createItem) {
            throw InvalidOperationException("The pool of '" + TypeName<T>() +
                                            "' was not bound with BindMemoryPool, so it cannot create items");
        }
        PoolItem<T> created = createItem();
        if (created.owner) {
            ownedItems.push_back(std::move(created.owner));
        }
        OnCreated(*created.item);
        return created.item;
    }

    std::function<PoolItem<T>()> createItem;
    std::vector<std::unique_ptr<T>> ownedItems;
    std::vector<T*> inactive;
    std::unordered_set<T*> active;
};

// Finds the pool base of a class derived from MemoryPool<Params..., T>.
template <class T, class Params>
MemoryPoolBase<T, Params>* PoolBaseOf(MemoryPoolBase<T, Params>*);

} // namespace detail

// A pool of reusable T items spawned with parameters: MemoryPool<Params..., T>. Derive a pool class,
// override Reinitialize (and OnCreated, OnSpawned, OnDespawned as needed), and bind it:
//   class MarkerPool : public MemoryPool<Transform*, Marker> {
//       void Reinitialize(Transform* target, Marker& marker) override { marker.Follow(target); }
//   };
//   container.BindMemoryPool<Marker, MarkerPool>().WithInitialSize(64);
template <class... ParamsThenT>
class MemoryPool : public detail::MemoryPoolBase<detail::LastOf<ParamsThenT...>, detail::DropLast<ParamsThenT...>> {};

// A pool of components: items are inactive while pooled and active while spawned. Classes that
// override OnCreated, OnSpawned or OnDespawned call these too.
template <class... ParamsThenT>
class MonoMemoryPool : public MemoryPool<ParamsThenT...> {
    using T = detail::LastOf<ParamsThenT...>;
    static_assert(std::is_base_of_v<Component, T>, "MonoMemoryPool pools components");

protected:
    void OnCreated(T& item) override { item.gameObject().SetActive(false); }
    void OnSpawned(T& item) override { item.gameObject().SetActive(true); }
    void OnDespawned(T& item) override { item.gameObject().SetActive(false); }
};

// Returned by BindMemoryPool: how the pool creates its items and how many it makes up front.
template <class T, class Pool>
class MemoryPoolBinder {
public:
    explicit MemoryPoolBinder(detail::Binding& binding) : binding(binding) {
        if constexpr (detail::Buildable<T>()) {
            FromNew();
        } else {
            Update();
        }
    }

    // Items the container builds from their Dependencies; the pool owns them (the default).
    MemoryPoolBinder& FromNew() {
        itemPrefab.reset();
        createItem = [](DiContainer& owner) {
            std::unique_ptr<T> item = owner.Instantiate<T>();
            T* pointer = item.get();
            return detail::PoolItem<T>{pointer, std::move(item)};
        };
        Update();
        return *this;
    }

    // Items are the first T of new, injected instances of the prefab (see MonoMemoryPool); their game
    // objects own them.
    MemoryPoolBinder& FromComponentInNewPrefab(Prefab prefab) {
        static_assert(std::is_base_of_v<Component, T>, "FromComponentInNewPrefab: T must be a component");
        itemPrefab = std::move(prefab);
        Update();
        return *this;
    }

    // Puts the items' game objects under a new object of that name in the container's default place.
    MemoryPoolBinder& UnderTransformGroup(std::string name) {
        groupName = std::move(name);
        Update();
        return *this;
    }

    // The pool creates this many inactive items when it is created (at container start).
    MemoryPoolBinder& WithInitialSize(int size) {
        if (size < 0) {
            throw ArgumentOutOfRangeException("WithInitialSize: " + std::to_string(size) +
                                              " is negative; give 0 or more items");
        }
        initialSize = size;
        Update();
        return *this;
    }

private:
    using Base = std::remove_pointer_t<decltype(detail::PoolBaseOf(static_cast<Pool*>(nullptr)))>;
    static_assert(std::is_same_v<Base*, decltype(detail::PoolBaseOf<T>(static_cast<Pool*>(nullptr)))>,
                  "BindMemoryPool<T, Pool>(): Pool must derive from MemoryPool<Params..., T>");

    // Items from the prefab, under the group object (made on first use) when there is one.
    static std::function<detail::PoolItem<T>(DiContainer&)> FromPrefab(Prefab prefab, std::string group) {
        return [prefab = std::move(prefab), group = std::move(group),
                groupObject = Ref<GameObject>()](DiContainer& owner) mutable {
            Transform* parent = nullptr;
            if (!group.empty()) {
                if (!groupObject) {
                    groupObject = Ref<GameObject>(owner.CreateEmptyGameObject(group));
                }
                parent = &groupObject->transform();
            }
            return detail::PoolItem<T>{owner.InstantiatePrefabForComponent<T>(prefab, parent)};
        };
    }

    void Update() {
        if constexpr (std::is_base_of_v<Component, T>) {
            if (itemPrefab) {
                createItem = FromPrefab(*itemPrefab, groupName);
            }
        }
        binding.provider = [create = createItem, size = initialSize](DiContainer& owner) {
            std::unique_ptr<Pool> pool = owner.Instantiate<Pool>();
            Base& base = *pool;
            if (create) {
                base.createItem = [create, &owner] { return create(owner); };
            }
            base.Prewarm(size);
            Pool* pointer = pool.get();
            return detail::Created{pointer, detail::Own(std::move(pool))};
        };
    }

    detail::Binding& binding;
    std::function<detail::PoolItem<T>(DiContainer&)> createItem;
    std::optional<Prefab> itemPrefab;
    std::string groupName;
    int initialSize = 0;
};

template <class T, class Pool>
MemoryPoolBinder<T, Pool> DiContainer::BindMemoryPool() {
    detail::Binding& binding = AddBinding();
    binding.AddContract<Pool, Pool>();
    binding.concreteType = typeid(Pool);
    binding.concreteName = &TypeName<Pool>();
    binding.scope = detail::Scope::Single;
    binding.nonLazy = true;
    return MemoryPoolBinder<T, Pool>(binding);
}

} // namespace Engine
