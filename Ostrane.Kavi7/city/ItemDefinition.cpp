/*
 * Binds the elements of an items file to the fields of an entry and of the list around it, then
 * starts each listed entry with the lock its requiresUnlock flag asks for.
 */
#include "Ostrane.Kavi7/city/ItemDefinition.h"

namespace Ostrane::Kavi7::City {

// locked, listIndex and preview are left out on purpose: they are run-time state and do not come
// from the file.
void ItemDefinition::Describe(Engine::XmlSchema<ItemDefinition>& schema) {
    schema.Root("ItemDefinition");
    schema.Element("identifier", &ItemDefinition::identifier);
    schema.Element("name", &ItemDefinition::name);
    schema.Element("thirdText", &ItemDefinition::thirdText);
    schema.Element("firstFlag", &ItemDefinition::firstFlag);
    schema.Element("requiresUnlock", &ItemDefinition::requiresUnlock);
    schema.Element("menuValue", &ItemDefinition::menuValue);
    schema.Element("previewMargin", &ItemDefinition::previewMargin);
    schema.Element("sortValue", &ItemDefinition::sortValue);
    schema.Element("extraValue", &ItemDefinition::extraValue);
    schema.Element("prefabPath", &ItemDefinition::prefabPath);
    schema.Element("iconPath", &ItemDefinition::iconPath);
}

void ItemDefinitionList::Describe(Engine::XmlSchema<ItemDefinitionList>& schema) {
    schema.Root("ItemDefinitionList");
    schema.List("items", "ItemDefinition", &ItemDefinitionList::items);
    // Runs after the fields are filled, as the lock derives from one of them: an entry with
    // requiresUnlock and sortValue 100 starts with sort key 1100.
    schema.AfterRead([](ItemDefinitionList& list) {
        for (ItemDefinition& item : list.items) {
            item.ResetLock();
        }
    });
}

} // namespace Ostrane::Kavi7::City
