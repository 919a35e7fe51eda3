#pragma once

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "engine/scene/GameObject.h"
#include "tests/Ostrane.Kavi7/fakes/ContentFixture.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"

namespace Ostrane::Kavi7::Fakes {

// Content under "T/" with one cell style and two build-menu items: "crane" needs unlocking, "bench"
// does not. Both models have a socket with an anchor one to the right, turned a quarter. Initialises the
// world's catalog over it, so the catalog has its unlock tracker.
inline void LoadUnlockContent(ContentFixture& content, FakeCityWorld& world) {
    for (const char* model : {"Parts/crane", "Parts/bench"}) {
        FakeCityWorld::RegisterPrefab(model, [](Engine::GameObject& root) {
            auto* socket = root.AddComponent<City::AttachSocket>();
            Engine::GameObject* anchor = Engine::GameObject::Create("anchor", &root.transform());
            anchor->transform().SetLocalPosition({1.f, 0.f, 0.f});
            anchor->transform().SetLocalRotation(Engine::Quaternion::Euler(0.f, 90.f, 0.f));
            City::AttachSocket::Settings settings;
            settings.anchor = Engine::Ref<Engine::Transform>(&anchor->transform());
            settings.modelValue = 5.f;
            socket->SetSettings(settings);
        });
    }
    content.Write("T/Manifest.xml", "<ContentManifest><headers><ColourPairDefinition><identifier>meadow</identifier>"
                                    "<dataFile>a.xml</dataFile><itemsFile>ai.xml</itemsFile><weight>1</weight>"
                                    "</ColourPairDefinition></headers></ContentManifest>");
    content.Write("T/a.xml", "<CellDefinitionData><tableSet><Table name=\"t\"><Tier><Candidate value=\"Buildings/t\"/>"
                             "</Tier></Table></tableSet><cellTable name=\"g\"><Tier><Candidate value=\"Cells/g\"/>"
                             "</Tier></cellTable><pairList></pairList></CellDefinitionData>");
    content.Write("T/ai.xml", "<ItemDefinitionList><items>"
                              "<ItemDefinition><identifier>crane</identifier><requiresUnlock>true</requiresUnlock>"
                              "<prefabPath>Parts/crane</prefabPath></ItemDefinition>"
                              "<ItemDefinition><identifier>bench</identifier><requiresUnlock>false</requiresUnlock>"
                              "<prefabPath>Parts/bench</prefabPath></ItemDefinition>"
                              "</items></ItemDefinitionList>");
    world.catalog().Initialize();
}

} // namespace Ostrane::Kavi7::Fakes
