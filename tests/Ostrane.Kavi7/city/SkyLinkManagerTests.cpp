/*
 * Tests how buildings become linked to their neighbours and when a link shows a connector. At
 * spawns a building with a collider, CreateLinksFor finds its neighbours by a physics search, and
 * RefreshLinksOf, UpdateLinksOf and RemoveLinksOf follow moves, height changes and removal. Links
 * reach 2 units while a bridge spans 1.8, so a link can exist without a connector. The last tests
 * place the same buildings one at a time and between BeginPlacingMany and EndPlacingMany, and
 * require equal links from both. Connectors and scenery have colliders there too and compete with
 * buildings for the limited search slots.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/camera/SpawnedMarker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"

using namespace Ostrane::Kavi7;
using City::SkyLinkManager;
using Engine::Vector3;

namespace {

class SkyLinkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        Fakes::FakeCityWorld::RegisterPrefab(
            "Parts/bridge", [](Engine::GameObject& root) { root.AddComponent<Camera::SpawnedMarker>(); });
        City::PairRegistry pairs;
        // A house must be at least 3 high and a tower 5 before this bridge shows, while two towers
        // need no height. The default table \"plain\" has no pair, so its links carry no
        // definition.
        pairs.Register(Bridge("house", "tower", 3.f, 5.f));
        pairs.Register(Bridge("tower", "tower", 0.f, 0.f));
        world.catalog().SetPairs(pairs);
        manager = Engine::GameObject::Create("links")->AddComponent<SkyLinkManager>();
        manager->Configure(world.catalog(), world.container, {2.f});
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    static City::SkyLinkDefinition Bridge(const std::string& a, const std::string& b, float minA, float minB) {
        City::SkyLinkDefinition definition;
        definition.maxSpan = 1.8f;
        definition.height = 4.f;
        definition.endA = {minA, a};
        definition.endB = {minB, b};
        definition.prefabId = "Parts/bridge";
        return definition;
    }

    // The table name is the building's kind, which is matched against the ends of the pair
    // definitions. The height is written into the record before the building is spawned from it.
    City::Building* At(Vector3 position, const std::string& table = "plain", float height = 0.f) {
        auto record = std::make_shared<City::BuildingRecord>(position, Engine::Quaternion::identity,
                                                             Fakes::FakeCityWorld::SelectorFor({"a"}, table), "style");
        record->heightValue = height;
        return world.SpawnBuilding(root, record);
    }

    static void Step(float seconds) { Engine::TweenManager::Update(Engine::UpdateType::Normal, seconds, seconds); }

    Fakes::FakeCityWorld world;
    SkyLinkManager* manager = nullptr;
    // The collider is what lets the physics search find a building at all.
    Engine::Prefab root{"BuildingRoot", [](Engine::GameObject& object) {
                            object.AddComponent<City::Building>();
                            object.AddComponent<Engine::BoxCollider>();
                        }};
};

} // namespace

TEST_F(SkyLinkManagerTest, LinksNeighboursWithinRangeAndDropsThemOnlyPastItHorizontally) {
    City::Building* a = At({0.f, 0.f, 0.f});
    City::Building* b = At({2.f, 0.f, 0.f});
    City::Building* far = At({5.f, 0.f, 0.f});
    // The distance from a to b is exactly 2, which still counts as in range; far is 3 away from b.
    manager->CreateLinksFor(*b, false);
    ASSERT_EQ(manager->links().size(), 1u);
    EXPECT_TRUE(a->IsLinkedTo(*b));
    EXPECT_FALSE(b->IsLinkedTo(*far));
    // Asking from the other end finds the same pair and must not add a second link.
    manager->CreateLinksFor(*a, false);
    EXPECT_EQ(manager->links().size(), 1u);

    // Up and away in 3-D, but no farther over the ground: the link stays.
    b->transform().SetPosition({2.f, 1.f, 0.f});
    manager->RefreshLinksOf(*b, false);
    EXPECT_TRUE(a->IsLinkedTo(*b));
    b->transform().SetPosition({2.01f, 0.f, 0.f});
    manager->RefreshLinksOf(*b, false);
    EXPECT_FALSE(a->IsLinkedTo(*b));
    EXPECT_TRUE(a->links().empty());
    EXPECT_TRUE(manager->links().empty());

    // RefreshLinksOf works both ways: it dropped the link at 2.01 and makes it anew at 1.
    b->transform().SetPosition({1.f, 0.f, 0.f});
    manager->RefreshLinksOf(*b, false);
    EXPECT_TRUE(a->IsLinkedTo(*b));
}

TEST_F(SkyLinkManagerTest, EndsFollowTheBridgeDefinitionOrTheIdsForEqualKinds) {
    City::Building* house = At({0.f, 0.f, 0.f}, "house");
    City::Building* tower = At({1.f, 0.f, 0.f}, "tower");
    // The arguments come in the opposite order to the definition, whose first end is the house,
    // and the definition wins.
    EXPECT_EQ(manager->CreateLink(*tower, *house, true).a(), house);
    City::Building* x = At({0.f, 0.f, 5.f}, "tower");
    City::Building* y = At({1.f, 0.f, 5.f}, "tower");
    City::Building* firstEnd = manager->CreateLink(*x, *y, true).a();
    // Two towers fit either end of the definition, so the ids decide. Swapping the arguments must
    // not turn the link around, and the end with the larger hash code comes first; the check below
    // also lets equal codes pass.
    EXPECT_EQ(manager->CreateLink(*y, *x, true).a(), firstEnd);
    const City::Building* second = firstEnd == x ? y : x;
    EXPECT_LE(second->record()->id.GetHashCode(), firstEnd->record()->id.GetHashCode());
    City::Building* plain = At({0.f, 0.f, 9.f});
    // A pair without a bridge definition is still linked; it just has none to report.
    EXPECT_FALSE(manager->CreateLink(*plain, *house, true).hasDefinition());
}

TEST_F(SkyLinkManagerTest, TheConnectorShowsOnceBothEndsAreTallEnough) {
    City::Building* house = At({0.f, 0.f, 0.f}, "house", 4.f);
    City::Building* tower = At({1.5f, 0.f, 0.f}, "tower", 1.f);
    manager->CreateLinksFor(*tower, false);
    City::SkyLink& link = *manager->links().front();
    // The house passes with 4 against 3, but the tower has 1 against 5. Both ends must pass, so
    // there is no connector yet.
    EXPECT_EQ(link.connector(), nullptr);
    // Exactly 5 is enough. The height is changed in the record and UpdateLinksOf is then called to
    // have the link look at it again.
    tower->record()->heightValue = 5.f;
    manager->UpdateLinksOf(*tower, false);
    Camera::SpawnedMarker* connector = link.connector();
    ASSERT_NE(connector, nullptr);
    // The connector stands midway between 0 and 1.5, at the definition's height of 4. It looks
    // from the house, the first end, towards the tower along +x, and its z scale is the gap of
    // 1.5.
    EXPECT_EQ(connector->transform().position(), (Vector3{0.75f, 4.f, 0.f}));
    EXPECT_EQ(connector->transform().rotation(), Engine::Quaternion::LookRotation(Vector3::right));
    EXPECT_EQ(connector->transform().localScale(), (Vector3{0.f, 0.f, 1.5f}));

    // Past the bridge's span the connector folds away towards the other end.
    Engine::Ref<Camera::SpawnedMarker> folded(connector);
    // 1.9 is past the span of 1.8 but within the range of 2. The link therefore stays, which also
    // keeps the reference to it valid below.
    tower->transform().SetPosition({1.9f, 0.f, 0.f});
    manager->RefreshLinksOf(*tower, false);
    EXPECT_EQ(link.connector(), nullptr);
    Step(0.3f);
    Step(0.3f);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(folded.get(), nullptr);
    static_cast<void>(house);
}

TEST_F(SkyLinkManagerTest, EndsOnOneSpotFaceTheDefaultWay) {
    City::Building* house = At({0.f, 0.f, 0.f}, "house", 4.f);
    // The tower stands straight above the house, so there is no direction over the ground to face.
    // Both heights pass their minimum, so a connector must still be made.
    City::Building* tower = At({0.f, 3.f, 0.f}, "tower", 6.f);
    City::SkyLink& link = manager->CreateLink(*house, *tower, false);
    EXPECT_EQ(link.GetRotation(), Engine::Quaternion::identity);
    ASSERT_NE(link.connector(), nullptr);
}

TEST_F(SkyLinkManagerTest, RemovingABuildingRetractsEveryConnectorAndEmptiesEveryList) {
    City::Building* centre = At({0.f, 0.f, 0.f}, "house", 4.f);
    City::Building* east = At({1.f, 0.f, 0.f}, "tower", 6.f);
    City::Building* west = At({-1.f, 0.f, 0.f}, "tower", 6.f);
    // East and west are 2 apart and so within range of each other, but links are made for the
    // centre building alone, which gives two and not three.
    manager->CreateLinksFor(*centre, false);
    ASSERT_EQ(manager->links().size(), 2u);
    // Collected before the removal, because afterwards no link is left to ask for its connector.
    std::vector<Engine::Ref<Camera::SpawnedMarker>> connectors;
    for (const auto& link : manager->links()) {
        ASSERT_NE(link->connector(), nullptr);
        connectors.emplace_back(link->connector());
    }
    manager->RemoveLinksOf(*centre);
    EXPECT_TRUE(manager->links().empty());
    EXPECT_TRUE(centre->links().empty());
    EXPECT_TRUE(east->links().empty());
    EXPECT_TRUE(west->links().empty());
    // Each connector folds towards the end that stays; removing that end too still clears it away.
    east->OnRemoved(false);
    Step(0.3f);
    Step(0.3f);
    Engine::Lifecycle::FlushDestroys();
    for (const auto& connector : connectors) {
        EXPECT_EQ(connector.get(), nullptr);
    }
}

TEST_F(SkyLinkManagerTest, ABuildingBeingRemovedIsNoNeighbour) {
    City::Building* going = At({0.f, 0.f, 0.f});
    // The object is still there, one unit from the new building and within range, as nothing has
    // flushed the destroys yet. It must be passed over because its removal has begun.
    going->OnRemoved(false);
    City::Building* fresh = At({1.f, 0.f, 0.f});
    manager->CreateLinksFor(*fresh, false);
    EXPECT_TRUE(manager->links().empty());
}

// Which neighbours a new building links to must not depend on how they are searched: the same as the
// full search over the first HitCapacity colliders, also where scenery crowds the slots and where a
// neighbour's collider lies beside the range sphere though its bounds box meets it.
TEST_F(SkyLinkManagerTest, NeighboursAreWhatTheFullSearchOverTheFirstSlotsFinds) {
    auto scenery = [](Vector3 position) {
        Engine::GameObject& object = *Engine::GameObject::Create("scenery");
        object.transform().SetPosition(position);
        object.AddComponent<Engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    };
    // The plain search the manager is measured against. Colliders without a building use up slots
    // too, and the distance is then measured between building positions, not to the colliders.
    auto fullSearch = [this](const City::Building& building) {
        std::vector<Engine::Ref<Engine::Collider>> hits(SkyLinkManager::HitCapacity);
        const int count = Engine::Physics::OverlapSphereNonAlloc(building.Position(), manager->settings().range, hits);
        std::vector<const City::Building*> found;
        for (int i = 0; i < count; ++i) {
            const auto* other = hits[static_cast<size_t>(i)]->GetComponent<City::Building>();
            if (other != nullptr && other != &building &&
                Vector3::Distance(other->Position(), building.Position()) <= manager->settings().range) {
                found.push_back(other);
            }
        }
        return found;
    };
    std::vector<City::Building*> all;
    all.push_back(At({1.f, 0.f, 0.f}));
    all.push_back(At({-1.2f, 0.f, 0.8f}));
    City::Building* beside = At({0.f, 0.f, 1.f});
    // The building is 1 from the origin, but its collider sits around (1.8, 0, 1.8). The
    // collider's nearest edge is at 1.7 on both axes, about 2.4 away and outside the sphere of
    // radius 2, though inside the box from -2 to 2 around that sphere.
    beside->GetComponent<Engine::BoxCollider>()->SetCenter({1.8f, 0.f, 0.8f});
    beside->GetComponent<Engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    all.push_back(beside);
    for (int i = 0; i < static_cast<int>(SkyLinkManager::HitCapacity); ++i) {
        scenery({20.f + 0.01f * static_cast<float>(i), 0.f, 0.f});
    }
    // Made after the crowd at 20 but before the one at 40. This order decides whether a building
    // still gets a slot, as the last checks show.
    all.push_back(At({20.5f, 0.f, 0.f}));
    all.push_back(At({40.5f, 0.f, 0.f}));
    for (int i = 0; i < static_cast<int>(SkyLinkManager::HitCapacity); ++i) {
        scenery({40.f + 0.01f * static_cast<float>(i), 0.f, 0.f});
    }
    for (const Vector3 at : {Vector3{0.f, 0.f, 0.f}, {20.f, 0.f, 0.f}, {40.f, 0.f, 0.f}}) {
        SCOPED_TRACE(at.ToString(1));
        City::Building* fresh = At(at);
        const std::vector<const City::Building*> expected = fullSearch(*fresh);
        manager->CreateLinksFor(*fresh, true);
        std::vector<const City::Building*> linked;
        for (const City::Building* other : all) {
            if (fresh->IsLinkedTo(*other)) {
                linked.push_back(other);
            }
        }
        // The two lists are compared as sets, so both are sorted by address first.
        std::vector<const City::Building*> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        std::sort(linked.begin(), linked.end());
        EXPECT_EQ(linked, sorted);
        all.push_back(fresh);
    }
    // The indices follow the order of adding: 0 to 2 stand near the origin, 3 at 20.5 and 4 at
    // 40.5. The loop then added 5, 6 and 7 at 0, 20 and 40.
    EXPECT_FALSE(all[2]->IsLinkedTo(*all[5])) << "the collider beside the range sphere is no neighbour";
    EXPECT_TRUE(all[0]->IsLinkedTo(*all[5]));
    EXPECT_FALSE(all[3]->IsLinkedTo(*all[6])) << "beyond the slots the crowd fills";
    EXPECT_TRUE(all[4]->IsLinkedTo(*all[7])) << "seen before the crowd";
}

// Placing many buildings at once finds the links placing them one at a time finds, also in a crowd
// whose connectors (here low enough to stand in the search sphere) fill the search's slots: where they
// could, the placing searches as one at a time does.
TEST_F(SkyLinkManagerTest, PlacingManyLinksWhatPlacingOneAtATimeLinksAlsoInACrowdOfConnectors) {
    Fakes::FakeCityWorld::RegisterPrefab("Parts/bridge", [](Engine::GameObject& root) {
        root.AddComponent<Camera::SpawnedMarker>();
        root.AddComponent<Engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    });
    City::SkyLinkDefinition low = Bridge("tower", "tower", 0.f, 0.f);
    low.height = 0.f;
    City::PairRegistry pairs;
    pairs.Register(low);
    world.catalog().SetPairs(pairs);
    // A tight crowd of towers, each within range and span of the others, then a few further out.
    std::vector<Vector3> spots;
    // The spiral's radius grows from 0.1 to 0.75, so two of these towers are at most 1.45 apart,
    // within both the span of 1.8 and the range of 2.
    for (int i = 0; i < 14; ++i) {
        const float angle = 0.9f * static_cast<float>(i);
        const float radius = 0.1f + 0.05f * static_cast<float>(i);
        spots.push_back({radius * std::cos(angle), 0.f, radius * std::sin(angle)});
    }
    for (const Vector3 spot : {Vector3{1.6f, 0.f, 0.f}, {-1.5f, 0.f, 0.3f}, {0.2f, 0.f, 1.7f}}) {
        spots.push_back(spot);
    }
    // The links between the buildings, as pairs of their places in `spots`, with connectors or not.
    auto place = [&](float offset, bool many) {
        if (many) {
            manager->BeginPlacingMany();
        }
        std::vector<City::Building*> placed;
        for (const Vector3 spot : spots) {
            City::Building* building = At(spot + Vector3{offset, 0.f, 0.f}, "tower");
            // Links are made right after each spawn, so a later building meets the connectors of
            // earlier ones in its search. Spawning the whole crowd first would give another
            // result.
            manager->CreateLinksFor(*building, true);
            placed.push_back(building);
        }
        if (many) {
            manager->EndPlacingMany();
        }
        std::vector<std::string> links;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                if (placed[i]->IsLinkedTo(*placed[j])) {
                    links.push_back(std::to_string(i) + "-" + std::to_string(j));
                }
            }
        }
        return links;
    };
    // Both layouts stay in the world, so they are set 100 apart, far beyond the range. Pairs are
    // named by place in the list, which makes the two results comparable.
    const std::vector<std::string> oneAtATime = place(0.f, false);
    const std::vector<std::string> many = place(100.f, true);
    const std::size_t allPairs = spots.size() * (spots.size() - 1) / 2;
    ASSERT_LT(oneAtATime.size(), allPairs) << "the crowd fills the search's slots";
    EXPECT_EQ(many, oneAtATime);
}

// Placing many buildings at once links each building to the neighbours placing them one at a time links
// it to, in the same order, in random crowded cities: colliders of all sizes off their buildings'
// centres, connectors low enough to stand in the search sphere, scenery that was there before (a trigger
// and a floor wider than the index's squares among it), so that the search's slots often run out.
TEST_F(SkyLinkManagerTest, PlacingManyFindsWhatThePhysicsSearchFindsInRandomCrowdedCities) {
    Fakes::FakeCityWorld::RegisterPrefab("Parts/bridge", [](Engine::GameObject& root) {
        root.AddComponent<Camera::SpawnedMarker>()->SetSettings(
            {{0.2f, 0.2f, 0.f}, Camera::MarkerScaleMode::Lengthwise});
        root.AddComponent<Engine::BoxCollider>();
    });
    City::SkyLinkDefinition low = Bridge("tower", "tower", 0.f, 0.f);
    low.height = 0.2f;
    City::PairRegistry pairs;
    pairs.Register(low);
    pairs.Register(Bridge("house", "tower", 0.f, 0.f));
    world.catalog().SetPairs(pairs);
    struct Spot {
        Vector3 position;
        Vector3 center;
        Vector3 size;
        bool tower;
    };
    std::uint32_t state = 12345u;
    // A small generator with a fixed start, so every run builds the same cities. The unsigned
    // product wraps at 32 bits by design. The top 24 bits fit a float exactly, and dividing by 2
    // to the 24th gives a fraction from 0 to just below 1.
    auto next = [&state](float from, float to) {
        state = state * 1664525u + 1013904223u;
        return from + (to - from) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    auto scenery = [](Vector3 at, Vector3 size, bool trigger) {
        Engine::GameObject& object = *Engine::GameObject::Create("scenery");
        object.transform().SetPosition(at);
        auto* box = object.AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
    };
    std::size_t crowded = 0; // searches that find more colliders than they have slots for
    // Each city at its own place, its scenery made first; the ends of every building's links in the
    // order it keeps them, and which of them show a connector.
    auto place = [&](const std::vector<Spot>& spots, Vector3 offset, bool many) {
        // The floor is 9 wide and thin, and it takes a slot in the searches above it.
        scenery(offset + Vector3{1.f, -0.5f, 1.f}, {9.f, 0.2f, 9.f}, false);
        scenery(offset + Vector3{0.5f, 0.f, 0.5f}, {0.3f, 0.3f, 0.3f}, true);
        for (int i = 0; i < 6; ++i) {
            scenery(offset + Vector3{0.4f * static_cast<float>(i), 0.f, 1.f}, {0.2f, 0.2f, 0.2f}, false);
        }
        if (many) {
            manager->BeginPlacingMany();
        }
        std::vector<City::Building*> placed;
        for (const Spot& spot : spots) {
            City::Building* building = At(spot.position + offset, spot.tower ? "tower" : "house");
            auto* box = building->GetComponent<Engine::BoxCollider>();
            // The collider gets its final shape before the links are made, so this search and
            // those of later buildings meet it as it will stay.
            box->SetCenter(spot.center);
            box->SetSize(spot.size);
            // Adds 1 when a sphere of the manager's range meets more colliders than there are
            // slots. It counts before this building's own connectors exist, and in both ways of
            // placing.
            crowded += Engine::Physics::OverlapSphere(building->Position(), 2.f).size() > SkyLinkManager::HitCapacity;
            manager->CreateLinksFor(*building, true);
            placed.push_back(building);
        }
        if (many) {
            manager->EndPlacingMany();
        }
        std::vector<std::string> view;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // A line such as \"3: 0+ 2\" says that building 3 keeps its link to 0 first, with a
            // connector, and then one to 2 without. Comparing lines thus checks order and
            // connectors as well as the neighbours.
            std::string line = std::to_string(i) + ":";
            for (const City::SkyLink* link : placed[i]->links()) {
                const City::Building* other = link->a() == placed[i] ? link->b() : link->a();
                // A building from another city would not be found and would show up as 40, the
                // size of the list.
                const auto at = std::find(placed.begin(), placed.end(), other) - placed.begin();
                line += " " + std::to_string(at) + (link->connector() != nullptr ? "+" : "");
            }
            view.push_back(line);
        }
        return view;
    };
    for (int city = 0; city < 6; ++city) {
        SCOPED_TRACE(city);
        std::vector<Spot> spots;
        // The side grows from 1 to 5 over the six cities while the number of buildings stays at
        // 40, so the crowd thins out from city to city.
        const float side = 1.f + 0.8f * static_cast<float>(city);
        for (int i = 0; i < 40; ++i) {
            const float width = next(0.05f, 1.6f);
            // Braced lists are evaluated from left to right, so the draws have a fixed order. The
            // last one makes about four in five buildings towers.
            spots.push_back({{next(0.f, side), next(-0.3f, 0.3f), next(0.f, side)},
                             {next(-0.8f, 0.8f), next(-0.2f, 0.5f), next(-0.8f, 0.8f)},
                             {width, next(0.1f, 2.f), next(0.05f, 1.6f)},
                             next(0.f, 1.f) < 0.8f});
        }
        const float x = 100.f * static_cast<float>(city);
        // The same spots are used twice, 50 apart in z, while neighbouring cities are 100 apart in
        // x, so no search reaches another layout.
        const std::vector<std::string> oneAtATime = place(spots, {x, 0.f, 0.f}, false);
        const std::vector<std::string> many = place(spots, {x, 0.f, 50.f}, true);
        EXPECT_EQ(many, oneAtATime);
    }
    // Guards the test itself: there are 480 searches, and without enough overfilled ones the
    // comparison would say little about running out of slots.
    EXPECT_GT(crowded, 40u) << "the crowds overfill the search's slots in many searches";
}
