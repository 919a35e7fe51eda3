/*
 * Keeps let-go prefab instances for reuse instead of destroying them. Track records the first
 * instance of a prefab and marks each instance that agrees with the record; Release resets a
 * marked instance and parks it under an inactive holder object; Take hands the newest live one
 * back under a new parent. They share the entries list, with one entry per prefab, and only Track
 * creates an entry, so an instance must go through Track before Release can keep it. The record is
 * a flat pre-order list, so recording, matching and restoring depend on walking the hierarchy in
 * the same order.
 */
#include "Ostrane.Kavi7/city/CellVariantPool.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "Ostrane.Kavi7/city/CellVariant.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

namespace {

// The components whose whole state a reset restores (or that hold none a cell changes).
bool IsPlainPiece(const Engine::Component& component) {
    static const std::type_info* const plain[] = {&typeid(Engine::Transform), &typeid(Engine::MeshFilter),
                                                  &typeid(Engine::MeshRenderer), &typeid(CellVariant)};
    const std::type_info& type = typeid(component);
    // One type's info is one object in the program, so a plain piece is told by its address; comparing
    // by name (which every other answer takes) is left for types that are not plain.
    if (std::find(std::begin(plain), std::end(plain), &type) != std::end(plain)) {
        return true;
    }
    return std::any_of(std::begin(plain), std::end(plain), [&](const std::type_info* known) { return type == *known; });
}

// Visits a parent before its children and the children by index, so the n-th visit means the same
// object in Record, Matches and Release. The visitor is passed on as one object, which lets its
// captured counters run through the whole tree. The child count is read again at each step, so a
// visitor must not add, remove or move children.
template <class Visit>
void PreOrder(Engine::GameObject& root, Visit&& visit) {
    visit(root);
    const Engine::Transform& at = root.transform();
    for (std::size_t i = 0; i < at.childCount(); ++i) {
        PreOrder(at.GetChild(i).gameObject(), visit);
    }
}

// Whether the object has components of exactly these types, in this order.
bool SameComponents(const Engine::GameObject& object, const std::vector<const std::type_info*>& types) {
    // Equal counts come first so that one index can serve both lists below.
    if (object.componentCount() != types.size()) {
        return false;
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::type_info& type = typeid(object.GetComponentAtIndex(i));
        if (&type != types[i] && type != *types[i]) {
            return false;
        }
    }
    return true;
}

bool AllPlain(const Engine::GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        if (!IsPlainPiece(object.GetComponentAtIndex(i))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Every object of the instance in pre-order as it stands; empty when any is made of other things.
std::vector<CellVariantPool::MadeObject> CellVariantPool::Record(Engine::GameObject& root) {
    std::vector<MadeObject> made;
    bool plain = true;
    PreOrder(root, [&](Engine::GameObject& object) {
        // Once false this stays false and AllPlain is no longer called, though the walk itself
        // runs to its end.
        plain = plain && AllPlain(object);
        const Engine::Transform& at = object.transform();
        std::vector<const std::type_info*> types;
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            types.push_back(&typeid(object.GetComponentAtIndex(i)));
        }
        made.push_back({.localPosition = at.localPosition(),
                        .localRotation = at.localRotation(),
                        .localScale = at.localScale(),
                        .components = std::move(types),
                        .childCount = at.childCount(),
                        .active = object.activeSelf()});
    });
    // The empty list is the mark for "never keep": a plain instance gives at least the root's
    // record, so the two cases cannot be confused.
    if (!plain) {
        made.clear();
    }
    return made;
}

// Whether the instance has the recorded hierarchy of plain pieces, and, with withPoses, every object the
// recorded pose and flag too.
bool CellVariantPool::Matches(Engine::GameObject& root, const std::vector<MadeObject>& made, bool withPoses) {
    // Counts the objects matched so far, which is also the record index of the object being
    // visited. An empty record fails at the root, since 0 >= 0.
    std::size_t index = 0;
    bool same = true;
    PreOrder(root, [&](Engine::GameObject& object) {
        // PreOrder cannot be stopped, so after the first difference the remaining visits just
        // return.
        if (!same) {
            return;
        }
        const Engine::Transform& at = object.transform();
        // The recorded types are all plain pieces, so the same types are too.
        if (index >= made.size() || at.childCount() != made[index].childCount ||
            !SameComponents(object, made[index].components)) {
            same = false;
            return;
        }
        const MadeObject& as = made[index];
        if (withPoses &&
            (!at.localPosition().Equals(as.localPosition) || !at.localRotation().Equals(as.localRotation) ||
             !at.localScale().Equals(as.localScale) || object.activeSelf() != as.active)) {
            same = false;
            return;
        }
        ++index;
    });
    return same && index == made.size();
}

CellVariantPool::~CellVariantPool() = default;

// Lowering the capacity trims each entry from its newest end: going from 32 to 10, an entry with
// 14 spares loses its last 4. References whose object is already gone are popped without a
// Destroy. The prefab records stay.
void CellVariantPool::SetCapacity(std::size_t value) {
    perPrefab = value;
    for (Entry& entry : entries) {
        while (entry.spares.size() > perPrefab) {
            if (Engine::GameObject* spare = entry.spares.back().get()) {
                Engine::Destroy(spare);
            }
            entry.spares.pop_back();
        }
    }
}

void CellVariantPool::Track(const std::shared_ptr<Engine::Prefab>& prefab, CellVariant& variant) {
    // Cleared first so that each early return leaves the variant unfit for keeping. One tracked at
    // capacity 0 stays so even if the capacity is raised later, unless it is tracked again.
    variant.SetMadeAsPrefab(false);
    if (perPrefab == 0 || !prefab) {
        return;
    }
    Entry* entry = Find(*prefab);
    if (entry == nullptr) {
        // Growing the list may move the entries, so an Entry pointer from an earlier Find must not
        // be held across a call to Track.
        entry = &entries.emplace_back(Entry{prefab, {}, {}, false});
    }
    if (!entry->recorded) {
        // Set even when Record returns nothing, so a prefab that is not plain is walked once and
        // not again for each new instance.
        entry->recorded = true;
        entry->made = Record(variant.gameObject());
    }
    // The poses are compared here, while the instance is fresh; later they may have changed and no
    // longer tell how it was made.
    variant.SetMadeAsPrefab(!entry->made.empty() && Matches(variant.gameObject(), entry->made, true));
}

Engine::GameObject* CellVariantPool::Take(const std::shared_ptr<Engine::Prefab>& prefab, Engine::Transform& parent) {
    Entry* entry = prefab ? Find(*prefab) : nullptr;
    if (entry == nullptr) {
        return nullptr;
    }
    // A spare may have been destroyed while it waited; its reference then gives null and is
    // dropped, and the search goes on to the next.
    while (!entry->spares.empty()) {
        Engine::GameObject* spare = entry->spares.back().get();
        entry->spares.pop_back();
        if (spare != nullptr) {
            // The false keeps the local pose Release wrote. The root's own active flag was
            // restored there too, so leaving the inactive holder is enough to bring it back.
            spare->transform().SetParent(&parent, false);
            return spare;
        }
    }
    return nullptr;
}

void CellVariantPool::Release(const std::shared_ptr<Engine::Prefab>& prefab, Engine::GameObject& instance) {
    Entry* entry = prefab ? Find(*prefab) : nullptr;
    // Holder is asked for only when the prefab is known and has room, because asking may create
    // the holder object. With a capacity of 32, an entry with 31 spares takes one more and an
    // entry with 32 takes none.
    Engine::Transform* holderTransform = entry != nullptr && entry->spares.size() < perPrefab ? Holder() : nullptr;
    if (holderTransform == nullptr || !Reset(instance, *entry)) {
        Engine::Destroy(&instance);
        return;
    }
    // Parked first: the poses and flags below then change nothing that is shown or running.
    instance.transform().SetParent(holderTransform, false);
    // Runs in step with the walk. Reset has just matched the hierarchy, so the index stays within
    // the record.
    std::size_t index = 0;
    PreOrder(instance, [&](Engine::GameObject& object) {
        const MadeObject& made = entry->made[index++];
        object.transform().SetLocalPositionAndRotation(made.localPosition, made.localRotation);
        object.transform().SetLocalScale(made.localScale);
        object.SetActive(made.active);
    });
    entry->spares.emplace_back(&instance);
}

bool CellVariantPool::Reset(Engine::GameObject& instance, const Entry& entry) {
    auto* variant = instance.GetComponent<CellVariant>();
    // The flag is the one Track set; an instance that differed from the record when fresh is
    // refused before anything on it is touched.
    if (variant == nullptr || !variant->madeAsPrefab()) {
        return false;
    }
    // The markers' drawings go first: they were made after the prefab, so the match does not know them.
    for (CellMarker& marker : variant->markers()) {
        marker.ResetForReuse();
    }
    // Poses and active flags are left out of the comparison because Release overwrites them. A
    // false here comes after the markers were reset, so the instance cannot go back into use.
    if (!Matches(instance, entry.made, false)) {
        return false;
    }
    (void)Engine::TweenManager::Kill(&instance.transform());
    return true;
}

// The records and the hold on the prefabs go with the spares. An instance still in use is
// destroyed on Release unless its prefab has been tracked again since.
void CellVariantPool::Clear() {
    for (Entry& entry : entries) {
        for (const Engine::Ref<Engine::GameObject>& spare : entry.spares) {
            if (Engine::GameObject* object = spare.get()) {
                Engine::Destroy(object);
            }
        }
    }
    entries.clear();
}

// Counts live objects only, since references to destroyed spares can remain in the list until Take
// or SetCapacity drops them.
std::size_t CellVariantPool::SpareCount(const Engine::Prefab& prefab) const {
    const Entry* entry = Find(prefab);
    if (entry == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(std::count_if(entry->spares.begin(), entry->spares.end(),
                                                  [](const auto& spare) { return spare.get() != nullptr; }));
}

// Affects the next holder to be created; one that already exists is not moved.
void CellVariantPool::SetHolderParent(Engine::Transform* parent) {
    if (holderParent.get() != parent) {
        holderParent = Engine::Ref<Engine::Transform>(parent);
    }
}

// Prefabs are told apart by address. The entry shares ownership of its prefab, so that address
// cannot pass to another prefab while the entry exists.
CellVariantPool::Entry* CellVariantPool::Find(const Engine::Prefab& prefab) {
    for (Entry& entry : entries) {
        if (entry.prefab.get() == &prefab) {
            return &entry;
        }
    }
    return nullptr;
}

const CellVariantPool::Entry* CellVariantPool::Find(const Engine::Prefab& prefab) const {
    for (const Entry& entry : entries) {
        if (entry.prefab.get() == &prefab) {
            return &entry;
        }
    }
    return nullptr;
}

Engine::Transform* CellVariantPool::Holder() {
    if (Engine::GameObject* existing = holder.get()) {
        return &existing->transform();
    }
    // The old holder went with its scene, and its spares with it.
    for (Entry& entry : entries) {
        // Only the spares are dropped. The records stay, so tracked instances still in use can be
        // kept under the new holder.
        entry.spares.clear();
    }
    Engine::GameObject* made = Engine::GameObject::Create("Spare cell variants", holderParent.get());
    // Inactive before anything is parked, so spares beneath it do not run or show whatever their
    // own flags say.
    made->SetActive(false);
    holder = Engine::Ref<Engine::GameObject>(made);
    return &made->transform();
}

} // namespace Ostrane::Kavi7::City
