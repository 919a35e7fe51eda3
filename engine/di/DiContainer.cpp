/*
 * Turns bindings into live objects and takes them down again. A request walks from the asking
 * container up through its parents until Find meets a match; the container holding it then runs
 * Provide, which reuses a single or calls the provider, and Record notes what must later be
 * disposed and deleted. Start must come after the installers: it runs queued actions, creates
 * objects, initializes them and hands the tickables to the tick manager, while Dispose undoes this
 * in reverse. Prefab instances take a separate path, where InjectSubtree walks the new hierarchy
 * and switches containers at each context it installs. The chain of types under construction is
 * shared by all containers and feeds the error messages.
 */
#include "engine/di/DiContainer.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/di/GameObjectContext.h"
#include "engine/di/InitializableManager.h"
#include "engine/di/ResolveException.h"
#include "engine/di/SignalBusInstaller.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"

namespace Engine {

namespace detail {

// One static chain for all containers, so a build that crosses from a child into its parent still
// reads as one path. It stores pointers to names, so a name must outlive its entry.
std::vector<const std::string*>& BuildChain() {
    static std::vector<const std::string*> chain;
    return chain;
}

// Lets code outside the class hand an object to the container. It joins the end of the owned list,
// so Dispose deletes it before everything that was adopted or recorded earlier.
void Adopt(DiContainer& container, OwnedObject object) {
    container.owned.push_back(std::move(object));
}

} // namespace detail

namespace {

// What a component is to the injection. Both answers follow from the component's dynamic type alone, so
// each type is cast once instead of each component at every instantiation. Keyed by the type's
// identity object: a type seen through two of them simply gets two entries with the same answers.
struct InjectionRole {
    bool injectable = false;
    bool context = false;
};

// The returned reference stays valid while later calls add types, because unordered_map does not
// move its elements when it grows. The map is per thread and so needs no lock.
const InjectionRole& RoleOf(const Component& component) {
    thread_local std::unordered_map<const std::type_info*, InjectionRole> roles;
    const std::type_info* type = &typeid(component);
    auto found = roles.find(type);
    if (found == roles.end()) {
        const InjectionRole role{.injectable = dynamic_cast<const IInjectable*>(&component) != nullptr,
                                 .context = dynamic_cast<const GameObjectContext*>(&component) != nullptr};
        found = roles.emplace(type, role).first;
    }
    return found->second;
}

// The object's first game-object context, as GetComponent<GameObjectContext> finds it.
GameObjectContext* ContextOn(GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAtIndex(i);
        if (RoleOf(component).context) {
            return dynamic_cast<GameObjectContext*>(&component);
        }
    }
    return nullptr;
}

// Quoted("Foo", "main") gives 'Foo' with id 'main'; an empty id leaves just the quoted name.
std::string Quoted(const std::string& name, std::string_view id) {
    std::string text = "'" + name + "'";
    if (!id.empty()) {
        text += " with id '" + std::string(id) + "'";
    }
    return text;
}

// "Bar <- Baz": the innermost type first, then whoever asked for it.
std::string ChainText() {
    const auto& chain = detail::BuildChain();
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!text.empty()) {
            text += " <- ";
        }
        text += **it;
    }
    return text;
}

// With Baz asking for Bar and Bar asking for an unbound Foo, the text says Foo cannot be resolved
// while building "Bar <- Baz". A direct Resolve has an empty chain and gets no such part.
std::string MissingMessage(const std::string& name, std::string_view id) {
    std::string message = "Unable to resolve " + Quoted(name, id);
    if (!detail::BuildChain().empty()) {
        message += " while building " + ChainText();
    }
    return message + ". Bind it in an installer of this container or of a parent.";
}

// "A -> B -> A", from the first time the type was asked for.
std::string CycleMessage(const std::string& name) {
    const auto& chain = detail::BuildChain();
    // Entries before the first match only lead to the cycle and are left out: for the chain Main,
    // A, B and the name A the path becomes "A -> B -> ", and appending the name closes it to "A ->
    // B -> A". Names are compared as text, not by pointer.
    auto first = std::find_if(chain.begin(), chain.end(), [&](const std::string* entry) { return *entry == name; });
    std::string path;
    for (auto it = first; it != chain.end(); ++it) {
        path += **it + " -> ";
    }
    return "Circular dependency while building '" + name + "': " + path + name +
           ". Break the cycle, for example by resolving one side later (inject the DiContainer or a factory).";
}

// Marks a binding as under construction for the length of a scope. The destructor also runs when
// the provider throws, so a later attempt is not mistaken for a cycle.
struct BuildingFlag {
    explicit BuildingFlag(detail::Binding& binding) : binding(binding) { binding.building = true; }
    ~BuildingFlag() { binding.building = false; }
    BuildingFlag(const BuildingFlag&) = delete;
    BuildingFlag& operator=(const BuildingFlag&) = delete;
    detail::Binding& binding;
};

} // namespace

// Parent and child know each other by plain pointers and neither owns the other. The child stays
// in the parent's list until its own Dispose takes it out.
DiContainer::DiContainer(DiContainer* parent) : parentContainer(parent) {
    if (parent != nullptr) {
        parent->children.push_back(this);
    }
}

// An exception leaving a destructor would end the program, so Dispose runs under a guard. After an
// explicit Dispose this call does nothing.
DiContainer::~DiContainer() {
    GuardedCall([this] { Dispose(); }, nullptr, "Disposing a container");
}

std::unique_ptr<DiContainer> DiContainer::CreateSubContainer() {
    auto child = std::make_unique<DiContainer>(this);
    // The check also looks through the ancestors, so a bus bound several levels up is enough to
    // give the child its own.
    if (HasBinding<SignalBus>()) {
        SignalBusInstaller::Install(*child);
    }
    return child;
}

void DiContainer::OnStart(std::function<void()> action) {
    // Start sets the flag before it runs the queue, so an action registered by another queued
    // action runs at once instead of waiting in a list that is no longer read.
    if (started) {
        action();
    } else {
        startActions.push_back(std::move(action));
    }
}

detail::Binding& DiContainer::AddBinding() {
    if (disposed) {
        throw InvalidOperationException("Cannot add a binding to a disposed container");
    }
    // Each binding has its own heap allocation, so references held by binders and by running loops
    // survive the growth of the vector. They end when Dispose clears the list.
    bindings.push_back(std::make_unique<detail::Binding>());
    return *bindings.back();
}

bool DiContainer::HasBinding(std::type_index type, std::string_view id) const {
    for (const DiContainer* container = this; container != nullptr; container = container->parentContainer) {
        for (const auto& binding : container->bindings) {
            if (binding->id == id && binding->Find(type) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

// The nearest container with a match wins and hides its ancestors' bindings, so the same type
// bound in child and parent is no conflict. Two matches within one container are, which is why the
// inner loop runs to its end instead of returning at the first hit.
DiContainer::Match DiContainer::Find(std::type_index type, const std::string& name, std::string_view id) const {
    for (const DiContainer* container = this; container != nullptr; container = container->parentContainer) {
        Match match;
        for (const auto& binding : container->bindings) {
            if (binding->id != id || binding->Find(type) == nullptr) {
                continue;
            }
            if (match.binding != nullptr) {
                throw ResolveException("Found several bindings for " + Quoted(name, id) +
                                       " in one container; use ResolveAll, or tell them apart WithId");
            }
            match = Match{const_cast<DiContainer*>(container), binding.get()};
        }
        if (match.binding != nullptr) {
            return match;
        }
    }
    return {};
}

void* DiContainer::ResolveContract(std::type_index type, const std::string& name, std::string_view id, bool optional) {
    Match match = Find(type, name, id);
    if (match.binding == nullptr) {
        if (optional) {
            return nullptr;
        }
        throw ResolveException(MissingMessage(name, id));
    }
    // The owner provides, not the container that was asked: a single is cached once for all
    // descendants, and its dependencies are looked up from the owner upwards, so a child's
    // overrides do not reach them.
    void* concrete = match.owner->Provide(*match.binding);
    // With several base classes the interface part may sit at another address than the object
    // itself. The caller turns the void pointer straight back into the contract type, so it has to
    // be adjusted here first.
    return match.binding->Find(type)->cast(concrete);
}

// Unlike Find, this neither stops at the nearest match nor rejects several in one container.
// Bindings with an id are skipped, and no match gives an empty list rather than an exception.
std::vector<void*> DiContainer::ResolveAllContracts(std::type_index type) {
    std::vector<void*> result;
    for (DiContainer* container = this; container != nullptr; container = container->parentContainer) {
        // Indexed: creating an object may add bindings.
        for (size_t i = 0; i < container->bindings.size(); ++i) {
            detail::Binding& binding = *container->bindings[i];
            if (const detail::Contract* contract = binding.Find(type); contract != nullptr && binding.id.empty()) {
                result.push_back(contract->cast(container->Provide(binding)));
            }
        }
    }
    return result;
}

// The order of the checks matters. A finished single is returned before anything else, so it can
// still be resolved while Dispose is running, whereas making a new object is refused from then on.
void* DiContainer::Provide(detail::Binding& binding) {
    const std::string& name = *binding.concreteName;
    if (binding.scope == detail::Scope::Single && binding.single != nullptr) {
        // Without a liveness record the single is handed out unchecked; with one, a destroyed
        // object raises an error instead of returning a dangling pointer.
        if (binding.singleLiveness && !binding.singleLiveness->alive) {
            throw ResolveException("The single '" + name + "' was destroyed; it can no longer be injected");
        }
        return binding.single;
    }
    // Reached when the provider, directly or through its dependencies, asks for this same binding
    // again. Transient bindings are covered too, since they would otherwise recurse without end.
    if (binding.building) {
        throw ResolveException(CycleMessage(name));
    }
    for (const detail::Contract& contract : binding.contracts) {
        if (contract.cast == nullptr) {
            throw ResolveException("The binding of '" + *contract.name + "' names no type that implements " +
                                   "all its contracts; add To<T>()");
        }
    }
    if (!binding.provider) {
        throw ResolveException("Unable to create '" + name + "': the binding says no way to make it (an " +
                               "interface, a component or a type its Dependencies cannot build); bind it " +
                               "To<T>() a concrete type or give it a From... method");
    }
    if (disposed) {
        throw InvalidOperationException("Cannot create '" + name + "': its container was disposed");
    }
    BuildingFlag flag(binding);
    detail::BuildScope scope(name);
    // Dependencies in this container are provided and recorded while the provider runs, before the
    // object that needs them. If A needs a new B, the lists hold B, A, and going backwards
    // disposes A while B still exists. When the provider throws, nothing is recorded or cached for
    // this binding.
    detail::Created created = binding.provider(*this);
    Record(binding, created);
    if (binding.scope == detail::Scope::Single) {
        binding.single = created.object;
        binding.singleLiveness = created.liveness;
    }
    return created.object;
}

void DiContainer::Record(detail::Binding& binding, detail::Created& created) {
    if (created.owner) {
        owned.push_back(std::move(created.owner));
    }
    // Only a binding that has IDisposable among its contracts is disposed; a concrete type that
    // merely implements it is not noticed here.
    if (const detail::Contract* contract = binding.Find(typeid(IDisposable))) {
        auto* disposable = static_cast<IDisposable*>(contract->cast(created.object));
        // An existing object handed out by a transient binding again is still disposed only once.
        auto same = [disposable](const Disposable& entry) { return entry.object == disposable; };
        if (std::none_of(disposables.begin(), disposables.end(), same)) {
            disposables.push_back(Disposable{disposable, created.liveness});
        }
    }
}

// The nearest container with any entry decides, and within it the concrete type goes before the
// contracts in their bound order. A child's entry for a contract therefore beats the parent's
// entry for the concrete type, and an explicit 0 in the child hides a 5 in the parent.
int DiContainer::ExecutionOrderOf(const detail::Binding& binding) const {
    for (const DiContainer* container = this; container != nullptr; container = container->parentContainer) {
        const auto& orders = container->executionOrders;
        if (auto it = orders.find(binding.concreteType); it != orders.end()) {
            return it->second;
        }
        for (const detail::Contract& contract : binding.contracts) {
            if (auto it = orders.find(contract.type); it != orders.end()) {
                return it->second;
            }
        }
    }
    return 0;
}

// Looks at this container's own bindings only, with or without an id, and creates objects that do
// not exist yet, so a lifecycle interface makes even a lazy binding come alive at Start. The loop
// uses an index because that creation may add bindings, which are then visited too.
template <class Interface>
std::vector<std::pair<Interface*, int>> DiContainer::CollectLocal() {
    std::vector<std::pair<Interface*, int>> result;
    for (size_t i = 0; i < bindings.size(); ++i) {
        detail::Binding& binding = *bindings[i];
        if (const detail::Contract* contract = binding.Find(typeid(Interface))) {
            result.emplace_back(static_cast<Interface*>(contract->cast(StartObject(binding))),
                                ExecutionOrderOf(binding));
        }
    }
    return result;
}

// One object per binding during Start, also for transient bindings: the object created as non-lazy is
// the one that gets Initialize and the ticks, not a second one made for each lifecycle interface.
void* DiContainer::StartObject(detail::Binding& binding) {
    // Only Start's steps use this cached object. A later Resolve of a transient binding goes to
    // Provide and runs the provider again.
    if (binding.startObject == nullptr) {
        binding.startObject = Provide(binding);
    }
    return binding.startObject;
}

void DiContainer::Start() {
    if (started) {
        throw InvalidOperationException("DiContainer::Start called twice");
    }
    // Set before any work, so OnStart calls made from here on run directly. It stays set if a
    // later step throws, so a failed Start cannot be repeated.
    started = true;
    for (auto& action : std::exchange(startActions, {})) {
        action();
    }
    for (size_t i = 0; i < bindings.size(); ++i) {
        if (bindings[i]->nonLazy) {
            StartObject(*bindings[i]);
        }
    }
    // Initialize runs before the tickables are gathered. A lazy object that is tickable but not
    // initializable, and that nobody has asked for, is therefore created only after the Initialize
    // calls.
    InitializeAll();
    CollectTickables();
}

void DiContainer::InitializeAll() {
    InitializableManager manager;
    // The whole list is built before the first Initialize call, so each of these objects already
    // exists when any of them is initialized.
    for (auto [initializable, order] : CollectLocal<IInitializable>()) {
        manager.Add(*initializable, order);
    }
    manager.Initialize();
}

void DiContainer::CollectTickables() {
    // An object with several tick interfaces is added once for each; StartObject makes sure it is
    // the same object every time, and the pointer type selects the matching Add.
    for (auto [tickable, order] : CollectLocal<ITickable>()) {
        tickableManager.Add(*tickable, order);
    }
    for (auto [tickable, order] : CollectLocal<ILateTickable>()) {
        tickableManager.Add(*tickable, order);
    }
    for (auto [tickable, order] : CollectLocal<IFixedTickable>()) {
        tickableManager.Add(*tickable, order);
    }
}

void DiContainer::Dispose() {
    if (disposed) {
        return;
    }
    // Set first, so a nested Dispose call returns at once and no binding or object can be added
    // during the teardown.
    disposed = true;
    // Children first: their objects may use ours, and their signal buses subscribe to our declarations.
    while (!children.empty()) {
        children.back()->Dispose();
    }
    // The tick manager refers to objects that are about to be deleted, so it has to let go of them
    // first.
    tickableManager.Clear();
    // Every object gets its Dispose even when an earlier one fails; each failure is logged.
    while (!disposables.empty()) {
        // The entry leaves the list before its Dispose is called, so a failing call cannot be
        // repeated.
        Disposable disposable = std::move(disposables.back());
        disposables.pop_back();
        if (disposable.liveness && !disposable.liveness->alive) {
            continue; // a component destroyed before its container
        }
        GuardedCall([&] { disposable.object->Dispose(); }, nullptr, "A Dispose call");
    }
    // Deletion waits until all Dispose calls are done, so these may still use each other's
    // objects. Popping one at a time fixes the order as newest first, which clearing the vector
    // would not guarantee.
    while (!owned.empty()) {
        owned.pop_back();
    }
    bindings.clear();
    if (parentContainer != nullptr) {
        std::erase(parentContainer->children, this);
        parentContainer = nullptr;
    }
}

void DiContainer::SetContext(GameObject* object, bool parentNewObjects) {
    contextGameObject = Ref<GameObject>(object);
    parentsNewObjects = parentNewObjects;
}

GameObject* DiContainer::contextObject() const {
    for (const DiContainer* container = this; container != nullptr; container = container->parentContainer) {
        // The search stops at the first container that was given a context, even if get() then
        // yields null. It does not fall back to an outer context.
        if (container->contextGameObject.UncheckedPointer() != nullptr) {
            return container->contextGameObject.get();
        }
    }
    return nullptr;
}

// Null means the scene root. The nearest context decides alone: if it does not parent new objects,
// an ancestor that would do so is not consulted.
Transform* DiContainer::DefaultParent() const {
    for (const DiContainer* container = this; container != nullptr; container = container->parentContainer) {
        if (container->contextGameObject.UncheckedPointer() != nullptr) {
            GameObject* object = container->contextGameObject.get();
            return object != nullptr && container->parentsNewObjects ? &object->transform() : nullptr;
        }
    }
    return nullptr;
}

// A context object that is gone gives an empty list, so a component search finds nothing instead
// of widening to all loaded scenes. Only a container chain without any context searches those.
std::vector<GameObject*> DiContainer::HierarchyRoots() const {
    for (const DiContainer* container = this; container != nullptr; container = container->parentContainer) {
        if (container->contextGameObject.UncheckedPointer() == nullptr) {
            continue;
        }
        GameObject* object = container->contextGameObject.get();
        if (object == nullptr) {
            return {};
        }
        if (container->parentsNewObjects) {
            return {object};
        }
        return object->scene()->GetRootGameObjects();
    }
    std::vector<GameObject*> roots;
    for (Scene* scene : SceneRegistry::LoadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            roots.push_back(root);
        }
    }
    return roots;
}

namespace {
// New objects without a parent are made in the active scene; they belong in the context's.
void MoveToContextScene(GameObject& object, GameObject* context) {
    // An object with a parent stays where it is, since it belongs to its parent's scene; only
    // roots are moved.
    if (context != nullptr && object.transform().parent() == nullptr && context->scene() != object.scene()) {
        SceneRegistry::MoveGameObjectToScene(object, *context->scene());
    }
}
} // namespace

GameObject* DiContainer::CreateEmptyGameObject(std::string name) {
    GameObject* object = GameObject::Create(std::move(name), DefaultParent());
    MoveToContextScene(*object, contextObject());
    return object;
}

GameObject* DiContainer::InstantiatePrefab(const Prefab& prefab, Transform* parent) {
    InstantiateOptions options;
    options.parent = parent;
    return InstantiatePrefabWith(prefab, std::move(options));
}

GameObject* DiContainer::InstantiatePrefab(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                           Transform* parent) {
    InstantiateOptions options;
    options.parent = parent;
    options.position = position;
    options.rotation = rotation;
    return InstantiatePrefabWith(prefab, std::move(options));
}

GameObject* DiContainer::InstantiatePrefabWith(const Prefab& prefab, InstantiateOptions options) {
    // A null parent asks for the default place, so under a context that parents new objects it
    // does not mean the scene root.
    if (options.parent == nullptr) {
        options.parent = DefaultParent();
    }
    // The whole hierarchy at once, so that a GameObjectContext installs before the components below it
    // are injected.
    options.beforeAwakeRoot = [this](GameObject& root) { InjectGameObject(root); };
    GameObject* root = Engine::Instantiate(prefab, options);
    if (root != nullptr) {
        MoveToContextScene(*root, contextObject());
    }
    return root;
}

// Everything on the context's own object and below it is injected from the context's container.
// With a context on Child in Root > Child > Leaf, Root uses this container, while Child and Leaf
// use the new one. Recursing through current also makes the nearest enclosing container the one a
// nested context installs from.
void DiContainer::InjectSubtree(GameObject& object, std::vector<GameObjectContext*>& contexts) {
    DiContainer* current = this;
    GameObjectContext* context = ContextOn(object);
    // A context that is already installed is neither installed nor started a second time.
    if (context != nullptr && !context->IsInstalled()) {
        current = &context->Install(*this);
        contexts.push_back(context);
    }
    // The count is read again on each turn, so components added by an Inject call are injected as
    // well. The context itself is left out.
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAtIndex(i);
        if (&component != context && RoleOf(component).injectable) {
            current->Inject(component);
        }
    }
    Transform& transform = object.transform();
    for (std::size_t i = 0; i < transform.childCount(); ++i) {
        current->InjectSubtree(transform.GetChild(i).gameObject(), contexts);
    }
}

// Works in two passes, so an exception while installing or injecting leaves none of the collected
// contexts started.
void DiContainer::InjectGameObject(GameObject& root) {
    std::vector<GameObjectContext*> contexts;
    InjectSubtree(root, contexts);
    // Started once everything below them is injected; outer contexts first.
    for (GameObjectContext* context : contexts) {
        context->StartContainer();
    }
}

std::string DiContainer::MissingComponentMessage(const std::string& type, const Prefab& prefab) {
    return "Prefab '" + prefab.name() + "' has no component '" + type + "'; the new instance was destroyed again";
}

void DiContainer::DestroyInstance(GameObject& root) {
    DestroyImmediate(&root);
}

// The search for "::" ends at the first '<', so template arguments are not cut.
// "Game::Pool<Game::Enemy>" has '<' at 10, the separator found is at 4, and the result is
// "Pool<Game::Enemy>"; an unlimited search would give "Enemy>". Names without a namespace come
// back whole.
std::string DiContainer::ShortTypeName(const std::string& name) {
    const std::size_t end = std::min(name.find('<'), name.size());
    const std::size_t separator = name.rfind("::", end);
    return separator == std::string::npos ? name : name.substr(separator + 2);
}

} // namespace Engine
