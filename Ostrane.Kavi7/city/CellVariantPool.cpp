#include "Ostrane.Kavi7/city/CellVariantPool.h"

#include <algorithm>
#include <typeinfo>

#include "Ostrane.Kavi7/city/CellMarker.h"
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
    const std::type_info& type = typeid(component);
    return type == typeid(Engine::Transform) || type == typeid(Engine::MeshFilter) ||
           type == typeid(Engine::MeshRenderer) || type == typeid(CellVariant) || type == typeid(CellMarker);
}

template <class Visit>
void PreOrder(Engine::GameObject& root, Visit&& visit) {
    visit(root);
    const Engine::Transform& at = root.transform();
    for (std::size_t i = 0; i < at.childCount(); ++i) {
        PreOrder(at.GetChild(i).gameObject(), visit);
    }
}

bool SameObjects(Engine::GameObject& root, const std::vector<CellVariant::MadeObject>& made) {
    std::size_t index = 0;
    bool same = true;
    PreOrder(root, [&](Engine::GameObject& object) {
        if (!same) {
            return;
        }
        if (index >= made.size() || made[index].object.get() != &object ||
            object.componentCount() != made[index].componentCount) {
            same = false;
            return;
        }
        ++index;
    });
    return same && index == made.size();
}

} // namespace

CellVariantPool::~CellVariantPool() = default;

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

void CellVariantPool::Track(CellVariant& variant) const {
    if (perPrefab == 0) {
        return;
    }
    std::vector<CellVariant::MadeObject> made;
    bool plain = true;
    PreOrder(variant.gameObject(), [&](Engine::GameObject& object) {
        if (!plain) {
            return;
        }
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            if (!IsPlainPiece(object.GetComponentAtIndex(i))) {
                plain = false;
                return;
            }
        }
        const Engine::Transform& at = object.transform();
        made.push_back({.object = Engine::Ref<Engine::GameObject>(&object),
                        .localPosition = at.localPosition(),
                        .localRotation = at.localRotation(),
                        .localScale = at.localScale(),
                        .active = object.activeSelf(),
                        .componentCount = object.componentCount()});
    });
    if (!plain) {
        made.clear();
    }
    variant.SetMadeState(std::move(made));
}

Engine::GameObject* CellVariantPool::Take(const std::shared_ptr<Engine::Prefab>& prefab, Engine::Transform& parent) {
    Entry* entry = prefab ? Find(*prefab) : nullptr;
    if (entry == nullptr) {
        return nullptr;
    }
    while (!entry->spares.empty()) {
        Engine::GameObject* spare = entry->spares.back().get();
        entry->spares.pop_back();
        if (spare != nullptr) {
            spare->transform().SetParent(&parent, false);
            return spare;
        }
    }
    return nullptr;
}

void CellVariantPool::Release(const std::shared_ptr<Engine::Prefab>& prefab, Engine::GameObject& instance) {
    Entry* entry = prefab ? Find(*prefab) : nullptr;
    if (prefab && entry == nullptr && perPrefab > 0) {
        entry = &entries.emplace_back(Entry{prefab, {}});
    }
    Engine::Transform* holderTransform = entry != nullptr && entry->spares.size() < perPrefab ? Holder() : nullptr;
    if (holderTransform == nullptr || !Reset(instance)) {
        Engine::Destroy(&instance);
        return;
    }
    // Parked first: the poses and flags below then change nothing that is shown or running.
    instance.transform().SetParent(holderTransform, false);
    for (const CellVariant::MadeObject& made : instance.GetComponent<CellVariant>()->madeState()) {
        Engine::GameObject& object = *made.object.get();
        object.transform().SetLocalPositionAndRotation(made.localPosition, made.localRotation);
        object.transform().SetLocalScale(made.localScale);
        object.SetActive(made.active);
    }
    entry->spares.emplace_back(&instance);
}

bool CellVariantPool::Reset(Engine::GameObject& instance) {
    auto* variant = instance.GetComponent<CellVariant>();
    if (variant == nullptr || variant->madeState().empty() || !SameObjects(instance, variant->madeState())) {
        return false;
    }
    (void)Engine::TweenManager::Kill(&instance.transform());
    for (const Engine::Ref<CellMarker>& entry : variant->markers()) {
        if (CellMarker* marker = entry.get()) {
            marker->ResetForReuse();
        }
    }
    return true;
}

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

std::size_t CellVariantPool::SpareCount(const Engine::Prefab& prefab) const {
    const Entry* entry = Find(prefab);
    if (entry == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(std::count_if(entry->spares.begin(), entry->spares.end(),
                                                  [](const auto& spare) { return spare.get() != nullptr; }));
}

void CellVariantPool::SetHolderParent(Engine::Transform* parent) {
    if (holderParent.get() != parent) {
        holderParent = Engine::Ref<Engine::Transform>(parent);
    }
}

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
        entry.spares.clear();
    }
    Engine::GameObject* made = Engine::GameObject::Create("Spare cell variants", holderParent.get());
    made->SetActive(false);
    holder = Engine::Ref<Engine::GameObject>(made);
    return &made->transform();
}

} // namespace Ostrane::Kavi7::City
