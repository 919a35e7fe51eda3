#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/IDisposable.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/di/Binder.h"
#include "engine/di/IFixedTickable.h"
#include "engine/di/IInitializable.h"
#include "engine/di/ILateTickable.h"
#include "engine/di/ITickable.h"
#include "engine/di/Inject.h"
#include "engine/di/TickableManager.h"
#include "engine/di/detail/Binding.h"
#include "engine/di/detail/Construction.h"
#include "engine/di/detail/TypeList.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBus.h"

namespace Engine {

class GameObjectContext;
class Prefab;
class Transform;

template <class Signal>
class SignalBinder;
template <class T, class Pool>
class MemoryPoolBinder;

// A dependency-injection container. Installers fill it with bindings; Start then creates the non-lazy
// objects in binding order and calls IInitializable::Initialize in binding order, stably sorted by
// execution order (BindExecutionOrder; default 0, lower first). Dispose calls IDisposable::Dispose in
// reverse creation order and deletes the objects the container owns, newest first.
//
// Lookup: a container that has no binding for a type asks its parent. The objects of a binding are
// built with the container that holds the binding. How classes declare their constructor dependencies
// is described in engine/di/Inject.h.
//
// Ownership: the container owns what it creates with FromNew/To<T>/FromMethod returning unique_ptr,
// and instances handed over as unique_ptr; it never owns FromInstance(T&) or T*, nor components (their
// game objects own them). Instantiate<T> hands its object to the caller.
//
// Lifecycle interfaces (IInitializable, ITickable, ILateTickable, IFixedTickable, IDisposable) are only
// driven for objects bound under them; BindInterfacesTo and BindInterfacesAndSelfTo add the ones the
// concrete type implements on their own. The contexts (ProjectContext, SceneContext, GameObjectContext)
// own containers and drive their tickables from the frame loop. Main thread only.
class DiContainer {
public:
    explicit DiContainer(DiContainer* parent = nullptr);
    ~DiContainer();
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;

    [[nodiscard]] DiContainer* parent() const { return parentContainer; }
    // A child container that resolves from this one when it lacks a binding. When this container (or
    // an ancestor) has a SignalBus, the child gets its own bus whose parent is that one. Disposing a
    // container disposes its children first.
    [[nodiscard]] std::unique_ptr<DiContainer> CreateSubContainer();

    // --- Binding ---------------------------------------------------------------------------------

    // Binds one or more contract types; with several, To<T>() names the type answering all of them.
    template <class... Contracts>
    ContractBinder<Contracts...> Bind() {
        static_assert(sizeof...(Contracts) > 0, "Bind<...>() needs at least one type");
        return ContractBinder<Contracts...>(*this, AddBinding());
    }

    // Binds T under the listed interfaces plus the lifecycle interfaces T implements.
    template <class T, class... Interfaces>
    FromBinder<T> BindInterfacesTo() {
        detail::Binding& binding = AddBinding();
        (binding.AddContract<T, Interfaces>(), ...);
        return BindConcrete<T>(binding);
    }

    // Like BindInterfacesTo, and under T itself.
    template <class T, class... Interfaces>
    FromBinder<T> BindInterfacesAndSelfTo() {
        detail::Binding& binding = AddBinding();
        binding.AddContract<T, T>();
        (binding.AddContract<T, Interfaces>(), ...);
        return BindConcrete<T>(binding);
    }

    // Bind<T>().FromInstance(instance): not owned, unless handed over as unique_ptr.
    template <class T>
    FromBinder<T> BindInstance(T& instance) {
        return Bind<T>().FromInstance(instance);
    }
    template <class T>
    FromBinder<T> BindInstance(std::unique_ptr<T> instance) {
        return Bind<T>().FromInstance(std::move(instance));
    }

    // Objects whose concrete type (or one of whose bound contracts) is T initialise, tick and are
    // disposed at this execution order: lower runs first, unlisted types have 0.
    template <class T>
    void BindExecutionOrder(int order) {
        executionOrders[typeid(T)] = order;
    }

    // Declares a signal on this container's SignalBus (see SignalBusInstaller).
    template <class Signal>
    SignalDeclarationBinder DeclareSignal() {
        return Resolve<SignalBus>().DeclareSignal<Signal>();
    }

    // Subscribes a method to a signal when the container starts; dropped with the container's bus.
    template <class Signal>
    SignalBinder<Signal> BindSignal();

    // Binds Factory, a PlaceholderFactory<Params..., T>: BindFactory<Params..., T, Factory>().
    template <class... ParamsThenTThenFactory>
    void BindFactory();

    // Binds Pool, a MemoryPool<Params..., T>, as a single object created when the container starts.
    template <class T, class Pool>
    MemoryPoolBinder<T, Pool> BindMemoryPool();

    // --- Resolving -------------------------------------------------------------------------------

    // True when this container or an ancestor has a binding for T (with that id).
    template <class T>
    [[nodiscard]] bool HasBinding(std::string_view id = {}) const {
        return HasBinding(typeid(T), id);
    }

    // The object bound to T; a missing or ambiguous binding throws ResolveException.
    template <class T>
    T& Resolve() {
        if constexpr (std::is_same_v<T, DiContainer>) {
            return *this;
        } else {
            return *static_cast<T*>(ResolveContract(typeid(T), TypeName<T>(), {}, false));
        }
    }
    // The object bound to T, or null when nothing is bound to it. Errors while building it still throw.
    template <class T>
    T* TryResolve() {
        return static_cast<T*>(ResolveContract(typeid(T), TypeName<T>(), {}, true));
    }
    template <class T>
    T& ResolveId(std::string_view id) {
        return *static_cast<T*>(ResolveContract(typeid(T), TypeName<T>(), id, false));
    }
    template <class T>
    T* TryResolveId(std::string_view id) {
        return static_cast<T*>(ResolveContract(typeid(T), TypeName<T>(), id, true));
    }
    // Every object bound to T without an id: this container's in binding order, then its ancestors'.
    template <class T>
    std::vector<T*> ResolveAll() {
        std::vector<T*> result;
        for (void* object : ResolveAllContracts(typeid(T))) {
            result.push_back(static_cast<T*>(object));
        }
        return result;
    }

    // A new T built from its Dependencies followed by the given arguments, then injected when it is
    // IInjectable. The caller owns it; the container does not track it.
    template <class T, class... Args>
    std::unique_ptr<T> Instantiate(Args&&... args) {
        detail::BuildScope scope(TypeName<T>());
        return Construct<T>(std::forward<Args>(args)...);
    }

    // Calls object.Inject(*this) when the object is IInjectable.
    template <class T>
    void Inject(T& object) {
        if constexpr (std::is_base_of_v<IInjectable, T>) {
            static_cast<IInjectable&>(object).Inject(*this);
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (auto* injectable = dynamic_cast<IInjectable*>(&object)) {
                injectable->Inject(*this);
            }
        }
    }

    // --- Game objects ----------------------------------------------------------------------------

    // The game object of the context that owns this container, or of the nearest ancestor that has
    // one; null for a bare container.
    [[nodiscard]] GameObject* contextObject() const;
    // Set by the contexts. With parentNewObjects (project and game-object contexts) the game objects the
    // container makes go under the context object, otherwise to the root of its scene.
    void SetContext(GameObject* object, bool parentNewObjects);

    // Instantiates the prefab under parent (null: the container's default place). Every component of
    // the new hierarchy is injected before any Awake runs; a GameObjectContext in it installs its own
    // container first and injects the components below it. Returns the root (null if its Awake
    // destroyed it).
    GameObject* InstantiatePrefab(const Prefab& prefab, Transform* parent = nullptr);
    // The same with the root placed at a world position and rotation (after parenting).
    GameObject* InstantiatePrefab(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                  Transform* parent = nullptr);

    // Instantiates the prefab and returns its first T (root first, then descendants). T may be an
    // interface. A prefab without a T is an error, and the instance is destroyed again.
    template <class T>
    T* InstantiatePrefabForComponent(const Prefab& prefab, Transform* parent = nullptr) {
        return RequireComponentIn<T>(InstantiatePrefab(prefab, parent), prefab);
    }
    template <class T>
    T* InstantiatePrefabForComponent(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                     Transform* parent = nullptr) {
        return RequireComponentIn<T>(InstantiatePrefab(prefab, position, rotation, parent), prefab);
    }

    // Adds a T to the object and injects it; its Awake runs after the injection.
    template <class T>
    T* InstantiateComponent(GameObject* gameObject) {
        static_assert(std::is_base_of_v<Component, T>, "InstantiateComponent<T>: T must be a component");
        if (gameObject == nullptr) {
            throw ArgumentNullException("InstantiateComponent<" + TypeName<T>() + ">: the game object is null");
        }
        T* component = nullptr;
        {
            ActivationBatch batch; // holds Awake back until the component is injected
            component = gameObject->AddComponent<T>();
            Inject(*component);
        }
        return component;
    }

    // A new game object named after T in the container's default place, carrying an injected T.
    template <class T>
    T* InstantiateComponentOnNewGameObject() {
        return InstantiateComponent<T>(CreateEmptyGameObject(ShortTypeName(TypeName<T>())));
    }

    // A new, empty game object in the container's default place.
    GameObject* CreateEmptyGameObject(std::string name);

    // The first T in the context's hierarchy (the context object's subtree for project and game-object
    // contexts, the context scene's roots otherwise, every loaded scene without a context), inactive
    // objects included. Null when there is none.
    template <class T>
    [[nodiscard]] T* FindComponentInHierarchy() const {
        for (GameObject* root : HierarchyRoots()) {
            if (T* found = root->GetComponentInChildren<T>(true)) {
                return found;
            }
        }
        return nullptr;
    }

    // Injects every injectable component of the hierarchy (see InstantiatePrefab).
    void InjectGameObject(GameObject& root);

    // --- Lifetime --------------------------------------------------------------------------------

    // Creates the non-lazy objects, runs Initialize and collects the tickables. Once only.
    void Start();
    // Disposes and deletes what the container created. Idempotent; also run by the destructor.
    void Dispose();

    [[nodiscard]] bool IsStarted() const { return started; }
    [[nodiscard]] bool IsDisposed() const { return disposed; }
    [[nodiscard]] TickableManager& tickables() { return tickableManager; }

    // Runs once Start has begun (right away when it already has), before the non-lazy objects are
    // created. For binders that need every installer's bindings in place, such as BindSignal.
    void OnStart(std::function<void()> action);

private:
    template <class>
    friend class FromBinder;
    friend void detail::Adopt(DiContainer& container, detail::OwnedObject object);

    struct Match {
        DiContainer* owner = nullptr;
        detail::Binding* binding = nullptr;
    };

    template <class T>
    FromBinder<T> BindConcrete(detail::Binding& binding) {
        AddLifecycleContracts<T>(binding);
        binding.concreteType = typeid(T);
        binding.concreteName = &TypeName<T>();
        FromBinder<T> binder(*this, binding);
        if constexpr (detail::Buildable<T>()) {
            binder.FromNew();
        }
        return binder;
    }

    template <class T>
    static void AddLifecycleContracts(detail::Binding& binding) {
        if constexpr (std::is_base_of_v<IInitializable, T>) {
            binding.AddContract<T, IInitializable>();
        }
        if constexpr (std::is_base_of_v<ITickable, T>) {
            binding.AddContract<T, ITickable>();
        }
        if constexpr (std::is_base_of_v<ILateTickable, T>) {
            binding.AddContract<T, ILateTickable>();
        }
        if constexpr (std::is_base_of_v<IFixedTickable, T>) {
            binding.AddContract<T, IFixedTickable>();
        }
        if constexpr (std::is_base_of_v<IDisposable, T>) {
            binding.AddContract<T, IDisposable>();
        }
    }

    // Builds without touching the build chain (the caller has put T on it), then injects.
    template <class T, class... Args>
    std::unique_ptr<T> Construct(Args&&... args) {
        std::unique_ptr<T> object = detail::Build<T>(*this, std::forward<Args>(args)...);
        Inject(*object);
        return object;
    }

    template <class T>
    T* RequireComponentIn(GameObject* root, const Prefab& prefab) {
        if (root == nullptr) {
            return nullptr;
        }
        if (T* component = root->GetComponentInChildren<T>(true)) {
            return component;
        }
        DestroyInstance(*root);
        throw ResolveException(MissingComponentMessage(TypeName<T>(), prefab));
    }
    static std::string MissingComponentMessage(const std::string& type, const Prefab& prefab);
    static void DestroyInstance(GameObject& root);
    static std::string ShortTypeName(const std::string& name);
    [[nodiscard]] std::vector<GameObject*> HierarchyRoots() const;
    void InjectSubtree(GameObject& object, std::vector<GameObjectContext*>& contexts);
    [[nodiscard]] Transform* DefaultParent() const;
    GameObject* InstantiatePrefabWith(const Prefab& prefab, InstantiateOptions options);

    detail::Binding& AddBinding();
    [[nodiscard]] bool HasBinding(std::type_index type, std::string_view id) const;
    [[nodiscard]] Match Find(std::type_index type, const std::string& name, std::string_view id) const;
    void* ResolveContract(std::type_index type, const std::string& name, std::string_view id, bool optional);
    std::vector<void*> ResolveAllContracts(std::type_index type);
    void* Provide(detail::Binding& binding);
    void* StartObject(detail::Binding& binding);
    void Record(detail::Binding& binding, detail::Created& created);
    [[nodiscard]] int ExecutionOrderOf(const detail::Binding& binding) const;
    template <class Interface>
    std::vector<std::pair<Interface*, int>> CollectLocal();
    void InitializeAll();
    void CollectTickables();

    DiContainer* parentContainer;
    std::vector<DiContainer*> children; // disposed before this container
    Ref<GameObject> contextGameObject;
    bool parentsNewObjects = false;
    std::vector<std::unique_ptr<detail::Binding>> bindings; // binding order
    std::unordered_map<std::type_index, int> executionOrders;
    std::vector<detail::OwnedObject> owned; // creation order
    struct Disposable {
        IDisposable* object;
        std::shared_ptr<detail::Liveness> liveness;
    };
    std::vector<Disposable> disposables; // creation order
    std::vector<std::function<void()>> startActions;
    TickableManager tickableManager;
    bool started = false;
    bool disposed = false;
};

} // namespace Engine

#include "engine/di/MemoryPool.h"
#include "engine/di/PlaceholderFactory.h"
#include "engine/di/SignalBinder.h"
