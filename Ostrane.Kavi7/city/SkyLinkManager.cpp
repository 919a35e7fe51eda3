#include "Ostrane.Kavi7/city/SkyLinkManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "Ostrane.Kavi7/camera/SpawnedMarker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ComponentsOfType.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "Ostrane.Kavi7/city/SkyLinkNeighbourIndex.h"
#include "engine/core/Exceptions.h"
#include "engine/di/DiContainer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

SkyLinkManager::SkyLinkManager() = default;
SkyLinkManager::~SkyLinkManager() = default;

void SkyLinkManager::Inject(Engine::DiContainer& scene) {
    const SkyLinkSettings* bound = scene.TryResolve<SkyLinkSettings>();
    Configure(scene.Resolve<PrefabCatalog>(), scene, bound != nullptr ? *bound : SkyLinkSettings{});
}

void SkyLinkManager::Configure(PrefabCatalog& catalog, Engine::DiContainer& instantiator, SkyLinkSettings settings) {
    content = &catalog;
    container = &instantiator;
    config = settings;
}

void SkyLinkManager::Awake() {
    all.reserve(LinksCapacity);
}

void SkyLinkManager::OnDestroy() {
    for (const auto& link : all) {
        for (Building* end : {link->a(), link->b()}) {
            if (end != nullptr) {
                auto& list = end->links();
                list.erase(std::remove(list.begin(), list.end(), link.get()), list.end());
            }
        }
    }
    all.clear();
}

void SkyLinkManager::CreateLinksFor(Building& building, bool instant) {
    if (placing) {
        // The index keeps only the neighbours within range.
        std::vector<Building*> candidates;
        placing->AddBuilding(building);
        placing->FindNeighbours(building, candidates);
        for (Building* candidate : candidates) {
            if (!building.IsLinkedTo(*candidate)) {
                CreateLink(building, *candidate, instant);
            }
        }
        return;
    }
    for (Building* candidate : FindNeighbours(building)) {
        if (WithinRange(building, *candidate) && !building.IsLinkedTo(*candidate)) {
            CreateLink(building, *candidate, instant);
        }
    }
}

void SkyLinkManager::BeginPlacingMany() {
    placing = config.range > 0.f && std::isfinite(config.range)
                  ? std::make_unique<SkyLinkNeighbourIndex>(config.range, HitCapacity)
                  : nullptr;
    if (placing) {
        placing->AddWorldColliders();
    }
}

void SkyLinkManager::EndPlacingMany() {
    placing.reset();
}

void SkyLinkManager::ConnectorShown(const SkyLink& link) {
    if (placing) {
        if (Camera::SpawnedMarker* connector = link.connector()) {
            placing->AddConnector(connector->gameObject());
        }
    }
}

void SkyLinkManager::RefreshLinksOf(Building& building, bool instant) {
    std::vector<Building*> kept;
    const std::vector<SkyLink*> current = building.links();
    for (SkyLink* link : current) {
        if (link->GetHorizontalDistance() > config.range) {
            link->Unlink(building);
            RemoveLink(*link);
        } else {
            kept.push_back(link->b());
            link->UpdatePose(building, instant);
        }
    }
    for (Building* candidate : FindNeighbours(building)) {
        const bool wasKept = std::find(kept.begin(), kept.end(), candidate) != kept.end();
        if (!wasKept && WithinRange(building, *candidate) && !building.IsLinkedTo(*candidate)) {
            CreateLink(building, *candidate, instant);
        }
    }
}

void SkyLinkManager::UpdateLinksOf(Building& building, bool instant) {
    const std::vector<SkyLink*> current = building.links();
    for (SkyLink* link : current) {
        link->UpdatePose(building, instant);
    }
}

void SkyLinkManager::RemoveLinksOf(Building& building) {
    const std::vector<SkyLink*> current = building.links();
    for (SkyLink* link : current) {
        link->Unlink(building);
        RemoveLink(*link);
    }
}

SkyLink& SkyLinkManager::CreateLink(Building& first, Building& second, bool instant) {
    Building* one = &first;
    Building* other = &second;
    const std::string& oneTable = one->record()->tableName;
    const std::string& otherTable = other->record()->tableName;
    const SkyLinkDefinition* definition = catalog().pairs().Find(oneTable, otherTable);
    if (definition != nullptr) {
        if (oneTable == otherTable) {
            // Equal kinds: the ids decide, so the same pair always orders the same way.
            if (one->record()->id.GetHashCode() < other->record()->id.GetHashCode()) {
                std::swap(one, other);
            }
        } else if (oneTable != definition->endA.tableName) {
            std::swap(one, other);
        }
    }
    auto link = std::make_unique<SkyLink>(
        *this, *one, *other, definition != nullptr ? std::optional<SkyLinkDefinition>(*definition) : std::nullopt,
        instant);
    all.push_back(std::move(link));
    return *all.back();
}

void SkyLinkManager::RemoveLink(SkyLink& link) {
    all.erase(std::remove_if(all.begin(), all.end(), [&link](const auto& owned) { return owned.get() == &link; }),
              all.end());
}

PrefabCatalog& SkyLinkManager::catalog() const {
    if (content == nullptr) {
        throw Engine::InvalidOperationException("The sky-link manager has no catalog; bind it or call Configure.");
    }
    return *content;
}

Engine::DiContainer& SkyLinkManager::instantiator() const {
    if (container == nullptr) {
        throw Engine::InvalidOperationException("The sky-link manager has no container; bind it or call Configure.");
    }
    return *container;
}

// A building being removed still has its collider until the end of the frame; linking to it would leave a
// link to a building that is gone.
namespace {

// A building that may be linked to `building`: on the collider's own object, not the building itself,
// not being removed and set up.
Building* NeighbourOn(const Engine::Collider& collider, const Building& building) {
    Building* candidate = FirstComponentOfType<Building>(collider.gameObject());
    return candidate != nullptr && candidate != &building && !candidate->removed() && candidate->record() ? candidate
                                                                                                          : nullptr;
}

} // namespace

// The colliders near a building are mostly the ground, the models of its neighbours and neighbours out
// of range: ruled out by their bounds, by what they are and by where they stand, they need no exact test. That finds
// what the full search over the first HitCapacity colliders finds as long as every candidate fits in those slots; with
// more, which ones the full search keeps depends on the exact tests, so it runs as it is.
std::vector<Building*> SkyLinkManager::FindNeighbours(const Building& building) const {
    std::array<Engine::Ref<Engine::Collider>, HitCapacity> hits;
    const Engine::Vector3 center = building.Position();
    const int candidates = Engine::Physics::OverlapSphereCandidatesNonAlloc(center, config.range, hits);
    const bool byBounds = candidates <= static_cast<int>(HitCapacity);
    const int count = byBounds ? candidates : Engine::Physics::OverlapSphereNonAlloc(center, config.range, hits);
    std::vector<Building*> found;
    for (int i = 0; i < count; ++i) {
        const Engine::Collider* hit = hits[static_cast<std::size_t>(i)].get();
        Building* candidate = hit != nullptr ? NeighbourOn(*hit, building) : nullptr;
        if (candidate != nullptr && WithinRange(building, *candidate) &&
            (!byBounds || Engine::Physics::ColliderTouchesSphere(*hit, center, config.range))) {
            found.push_back(candidate);
        }
    }
    return found;
}

bool SkyLinkManager::WithinRange(const Building& building, const Building& other) const {
    return Engine::Vector3::Distance(building.Position(), other.Position()) <= config.range;
}

} // namespace Ostrane::Kavi7::City
