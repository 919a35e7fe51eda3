#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine::detail {

struct StoredProperty {
    int id = 0;
    bool isTexture = false;
    std::array<float, 4> value = {0, 0, 0, 0};
    Ref<Object> texture; // a Texture2D or a Texture (render texture)
};

// Property values by id, kept sorted so lookups are a binary search and copies are one vector copy.
// version() changes with every write, for caches that depend on the values.
class PropertyStore {
public:
    void Set(int id, std::array<float, 4> value) {
        StoredProperty& p = Slot(id);
        p.isTexture = false;
        p.value = value;
        ++changes;
    }
    void SetTexture(int id, Object* texture) {
        StoredProperty& p = Slot(id);
        p.isTexture = true;
        p.texture = Ref<Object>(texture);
        ++changes;
    }
    [[nodiscard]] const StoredProperty* Find(int id) const {
        auto it =
            std::lower_bound(items.begin(), items.end(), id, [](const StoredProperty& p, int v) { return p.id < v; });
        return it != items.end() && it->id == id ? &*it : nullptr;
    }
    void Clear() {
        items.clear();
        ++changes;
    }
    [[nodiscard]] bool empty() const { return items.empty(); }
    [[nodiscard]] const std::vector<StoredProperty>& all() const { return items; }
    [[nodiscard]] uint64_t version() const { return changes; }

private:
    StoredProperty& Slot(int id) {
        auto it =
            std::lower_bound(items.begin(), items.end(), id, [](const StoredProperty& p, int v) { return p.id < v; });
        if (it == items.end() || it->id != id) {
            it = items.insert(it, StoredProperty{id});
        }
        return *it;
    }

    std::vector<StoredProperty> items;
    uint64_t changes = 0;
};

} // namespace Engine::detail
