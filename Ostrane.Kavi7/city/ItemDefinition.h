#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/image/Sprite.h"
#include "engine/io/XmlSchema.h"

namespace Ostrane::Kavi7::City {

// One entry of the build menu. Read from an items file; the catalog gives it its preview and the unlock
// tracker keeps its locked flag and list index.
struct ItemDefinition {
    static constexpr int LockedSortOffset = 1000;

    std::string identifier;
    std::string name;
    std::string thirdText;
    bool firstFlag = false;
    bool requiresUnlock = false;
    int menuValue = 0;
    float previewMargin = 0.f;
    int sortValue = 100;
    int listIndex = 0;
    bool locked = false;
    int extraValue = 0;
    std::shared_ptr<Engine::Sprite> preview;
    std::string prefabPath;
    std::string iconPath; // empty: the preview is rendered from the prefab

    // Locked items sort after every available one.
    [[nodiscard]] int SortKey() const { return locked ? sortValue + LockedSortOffset : sortValue; }
    void ResetLock() { locked = requiresUnlock; }

    static void Describe(Engine::XmlSchema<ItemDefinition>& schema);
};

struct ItemDefinitionList {
    std::vector<ItemDefinition> items;

    static void Describe(Engine::XmlSchema<ItemDefinitionList>& schema);
};

} // namespace Ostrane::Kavi7::City
