/*
 * Builds a new hierarchy, either by running a prefab's builder or by copying a live one, and wakes
 * it only when it is complete. Both Instantiate overloads make a staged root, fill it, name it,
 * place it and hand it to Finish, which runs the injection callbacks and ends staging. When
 * copying, a CloneMap carries the shared state: Prepare flattens the original into slots,
 * CopyObjects fills in the new objects and CopyComponents records the clones. ResolvePending comes
 * last because its lookups need those records.
 */
#include "engine/scene/Instantiate.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Debug.h"
#include "engine/core/detail/ScratchVector.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/scene/detail/SceneInternals.h"

namespace Engine {

using detail::SceneInternals;

namespace {
std::string TypeName(const std::type_info& type);
} // namespace

// Copies a live hierarchy slot by slot: every object first (so that references between components can be
// remapped as they are cloned), then every component, both in the hierarchy's pre-order.
struct CloneMapAccess {
    static GameObject& CopyObjects(const GameObject& original, Scene& scene, CloneMap& map) {
        map.Prepare(original);
        // Slots are in pre-order, so a parent's copy is already set when its child is reached.
        // Only the root has NoSlot as its parent.
        for (CloneMap::Slot& slot : map.slots) {
            const GameObject& source = *slot.source;
            GameObject& copy =
                slot.parent == CloneMap::NoSlot
                    ? SceneInternals::NewGameObject(source.name(), scene, true)
                    : SceneInternals::NewChildGameObject(source.name(), map.slots[slot.parent].copy->transform());
            slot.copy = &copy;
            // Component 0 is the Transform made with the object, so it is recorded here and
            // CopyComponents starts at 1. With firstComponent 3, the Transform goes to entry 3 and
            // the next component to entry 4.
            map.componentCopies[slot.firstComponent] = &copy.transform();
            // The copy is still staged and so inactive in the hierarchy; setting its own flag now
            // does not wake it.
            copy.SetActive(source.activeSelf());
            copy.SetLayer(source.layer());
            copy.SetTag(source.tag());
            copy.SetIsStatic(source.isStatic());
            const Transform& from = source.transform();
            Transform& to = copy.transform();
            to.SetLocalPositionAndRotation(from.localPosition(), from.localRotation());
            to.SetLocalScale(from.localScale());
            SceneInternals::ReserveChildren(to, from.childCount());
        }
        return *map.slots.front().copy;
    }

    // Needs CopyObjects to have finished, since a component may refer to an object in any slot,
    // including a later one.
    static void CopyComponents(CloneMap& map) {
        for (const CloneMap::Slot& slot : map.slots) {
            const GameObject& source = *slot.source;
            GameObject& copy = *slot.copy;
            for (std::size_t i = 1; i < slot.componentCount; ++i) {
                const Component& component = source.GetComponentAtIndex(i);
                Component* clone = component.CloneInto(copy, map);
                if (clone == nullptr) {
                    // The entry stays null, so Find returns null for references to this component.
                    // The rest of the copy goes on.
                    Debug::LogError("Instantiate: " + TypeName(typeid(component)) + " on '" + source.name() +
                                        "' cannot be cloned and is left out of the copy",
                                    &component);
                    continue;
                }
                // Until this is set, a lookup of the component finds null. That is why references
                // to components cloned later have to wait for ResolvePending.
                map.componentCopies[slot.firstComponent + i] = clone;
                const Behaviour* from = SceneInternals::AsBehaviour(component);
                Behaviour* to = SceneInternals::AsBehaviour(*clone);
                if (from != nullptr && to != nullptr) {
                    to->SetEnabled(from->enabled());
                }
            }
        }
    }

    static void ResolvePending(CloneMap& map) { map.ResolvePending(); }
};

// Null means either that the source lies outside the copied hierarchy or that it has no copy
// (yet). IsInside tells the two apart.
Object* CloneMap::Find(const Object& source) const {
    if (auto* object = dynamic_cast<const GameObject*>(&source)) {
        const std::size_t slot = SlotOf(*object);
        return slot == NoSlot ? nullptr : slots[slot].copy;
    }
    if (auto* component = dynamic_cast<const Component*>(&source)) {
        Object* const* entry = ComponentEntry(*component);
        return entry == nullptr ? nullptr : *entry;
    }
    return nullptr;
}

bool CloneMap::IsInside(const Object& source) const {
    if (auto* object = dynamic_cast<const GameObject*>(&source)) {
        return SlotOf(*object) != NoSlot;
    }
    // Judged by the owning object alone, so a component without a clone still counts as inside.
    if (auto* component = dynamic_cast<const Component*>(&source)) {
        return SlotOf(component->gameObject()) != NoSlot;
    }
    return false;
}

// Walks depth-first with an explicit stack and gives each object a consecutive range in
// componentCopies. For a root with 2 components and children B (1 component) and C, firstComponent
// is 0 for the root, 2 for B and 3 for C.
void CloneMap::Prepare(const GameObject& root) {
    std::vector<std::pair<const GameObject*, std::size_t>> stack{{&root, NoSlot}};
    std::size_t components = 0;
    while (!stack.empty()) {
        // Copied by value, because pop_back destroys the stack entry.
        const auto [object, parent] = stack.back();
        stack.pop_back();
        const std::size_t slot = slots.size();
        slots.push_back({object, nullptr, parent, components, object->componentCount()});
        components += object->componentCount();
        const Transform& transform = object->transform();
        // Pushed last to first, so that the first child is popped first and sibling order is kept.
        for (std::size_t i = transform.childCount(); i-- > 0;) {
            stack.emplace_back(&transform.GetChild(i).gameObject(), slot);
        }
    }
    componentCopies.assign(components, nullptr);
    bySource.reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bySource.emplace_back(slots[i].source, i);
    }
    // Sorted by address for the binary search in SlotOf.
    std::sort(bySource.begin(), bySource.end());
}

std::size_t CloneMap::SlotOf(const GameObject& source) const {
    const auto it = std::lower_bound(bySource.begin(), bySource.end(), &source,
                                     [](const auto& entry, const GameObject* key) { return entry.first < key; });
    // lower_bound returns the first address not below the key, which for an object outside the
    // hierarchy is some other object or the end, hence the equality check.
    return it != bySource.end() && it->first == &source ? it->second : NoSlot;
}

Object* const* CloneMap::ComponentEntry(const Component& source) const {
    const std::size_t index = SlotOf(source.gameObject());
    if (index == NoSlot) {
        return nullptr;
    }
    // The scan uses the component count taken by Prepare, so the index stays within this object's
    // range of componentCopies even if the source has gained components since.
    const Slot& slot = slots[index];
    for (std::size_t i = 0; i < slot.componentCount; ++i) {
        if (&slot.source->GetComponentAtIndex(i) == &source) {
            return &componentCopies[slot.firstComponent + i];
        }
    }
    return nullptr; // added to the source after the copy began
}

void CloneMap::ResolvePending() {
    for (const PendingFix& fix : pending) {
        // A key outside the hierarchy, or one whose component could not be cloned, hands null to
        // assign.
        fix.assign(fix.destination, Find(*fix.key));
    }
    pending.clear();
}

namespace {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer that the caller must release with free. If it
    // fails, the mangled name is used instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

constexpr std::string_view CloneSuffix = "(Clone)";

Scene& TargetScene(const InstantiateOptions& options) {
    return options.parent != nullptr ? *options.parent->gameObject().scene() : SceneRegistry::ActiveScene();
}

// Calls beforeAwakeRoot and beforeAwake, then ends staging so that Awake and OnEnable run. On a throw the
// hierarchy is freed.
GameObject* Finish(GameObject& root, const InstantiateOptions& options) {
    try {
        if (options.beforeAwakeRoot) {
            options.beforeAwakeRoot(root);
        }
        if (options.beforeAwake) {
            detail::ScratchVector<GameObject*> members;
            // The object list is taken before the first callback, so objects a callback adds are
            // not visited. The component count is read again on each pass, so components added to
            // a listed object are.
            SceneInternals::Subtree(root, *members);
            for (GameObject* object : *members) {
                for (std::size_t i = 0; i < object->componentCount(); ++i) {
                    options.beforeAwake(object->GetComponentAtIndex(i));
                }
            }
        }
    } catch (...) {
        SceneInternals::DestroyGameObjectNow(root);
        throw;
    }
    // An Awake run by EndStaging may destroy the root. The Ref then reads null, so the caller gets
    // null and not a dangling pointer.
    Ref<GameObject> guard(&root);
    SceneInternals::EndStaging(root);
    return guard.get();
}

// Parents first, because position and rotation are world values that a later SetParent could
// shift. Under an unrotated, unscaled parent at x = 10, a position of x = 12 ends as local x = 2.
void Place(GameObject& root, const InstantiateOptions& options) {
    Transform& transform = root.transform();
    if (options.parent != nullptr) {
        transform.SetParent(options.parent, options.worldPositionStays);
    }
    if (options.position) {
        transform.SetPosition(*options.position);
    }
    if (options.rotation) {
        transform.SetRotation(*options.rotation);
    }
}

} // namespace

GameObject* Instantiate(const Prefab& prefab, const InstantiateOptions& options) {
    GameObject& root = SceneInternals::NewGameObject(prefab.name(), TargetScene(options), true);
    try {
        prefab.Build(root);
        // The builder sees the plain prefab name. The suffix is added afterwards and replaces any
        // name the builder gave the root.
        root.SetName(prefab.name() + std::string(CloneSuffix));
        Place(root, options);
    } catch (...) {
        SceneInternals::DestroyGameObjectNow(root);
        throw;
    }
    return Finish(root, options);
}

GameObject* Instantiate(const GameObject& original, const InstantiateOptions& options) {
    CloneMap map;
    GameObject& root = CloneMapAccess::CopyObjects(original, TargetScene(options), map);
    try {
        root.SetName(original.name() + std::string(CloneSuffix));
        CloneMapAccess::CopyComponents(map);
        CloneMapAccess::ResolvePending(map);
        // A clone placed as a root, or kept in world space under its parent, starts where the original is.
        const Transform& from = original.transform();
        // The root has no parent yet, so this world pose is what SetParent keeps with
        // worldPositionStays. Take an original at local x = 1 under a plain parent at x = 5: its
        // clone starts at world x = 6 as a root or with worldPositionStays, but under a new parent
        // at x = 10 without it the local 1 stays and gives world x = 11.
        if (options.parent == nullptr || options.worldPositionStays) {
            root.transform().SetPositionAndRotation(from.position(), from.rotation());
        }
        Place(root, options);
    } catch (...) {
        SceneInternals::DestroyGameObjectNow(root);
        throw;
    }
    return Finish(root, options);
}

} // namespace Engine
