/*
 * Checks that IsStandingBuilding and FindStandingBuilding agree on whether an object carries a
 * building that has not been removed. A table of cases brings objects into different states by
 * adding, destroying and removing buildings, and one loop puts the same two questions to each. A
 * last loop looks for traces that destroyed objects might leave on new ones.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLookup.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

using namespace Ostrane::Kavi7;

namespace {

// Resets the engine's lifecycle state before and after the test, so objects left over from another
// test cannot affect the lookups and the ones made here do not linger.
class BuildingLookupTest : public ::testing::Test {
protected:
    BuildingLookupTest() { Engine::Lifecycle::ResetAll(); }
    ~BuildingLookupTest() override { Engine::Lifecycle::ResetAll(); }
};

} // namespace

// The searches skip objects no building ever sat on without looking at their components, so the note
// each building keeps of its object has to follow it through whatever happens to the building: made on
// an object, destroyed alone or with its object, and made again where one was destroyed.
TEST_F(BuildingLookupTest, ABuildingCountsExactlyWhileItSitsOnTheObject) {
    // The object is made by a function and not stored ready, so each case is built inside its own
    // trace, just before it is checked.
    struct Case {
        const char* what;
        std::function<Engine::GameObject&()> make;
        bool standing;
    };
    // A plain auto return type would drop the reference and try to copy the GameObject, hence the
    // reference wrapper.
    const auto withBuilding = [] {
        Engine::GameObject& object = *Engine::GameObject::Create("building");
        object.AddComponent<Engine::BoxCollider>();
        object.AddComponent<City::Building>();
        return std::ref(object);
    };
    const Case cases[] = {
        {"a building on its object", [&]() -> Engine::GameObject& { return withBuilding(); }, true},
        {"scenery", []() -> Engine::GameObject& { return *Engine::GameObject::Create("scenery"); }, false},
        {"a building only on the parent",
         [&]() -> Engine::GameObject& {
             // The building sits on the parent, so the wing itself must not count: the lookup does
             // not climb the hierarchy.
             return *Engine::GameObject::Create("wing", &withBuilding().get().transform());
         },
         false},
        {"its building destroyed at once",
         [&]() -> Engine::GameObject& {
             Engine::GameObject& object = withBuilding();
             Engine::DestroyImmediate(object.GetComponent<City::Building>());
             return object;
         },
         false},
        {"its building destroyed at the end of the frame",
         [&]() -> Engine::GameObject& {
             Engine::GameObject& object = withBuilding();
             Engine::Destroy(object.GetComponent<City::Building>());
             // Destroy merely queues the component, so the flush is what takes the building off
             // the object before the check.
             Engine::Lifecycle::FlushDestroys();
             return object;
         },
         false},
        {"two buildings, one destroyed",
         [&]() -> Engine::GameObject& {
             Engine::GameObject& object = withBuilding();
             auto* second = object.AddComponent<City::Building>();
             // GetComponent returns the first building, so the second is the one left. A plain
             // yes-or-no note cleared by the first destruction would lose it.
             Engine::DestroyImmediate(object.GetComponent<City::Building>());
             EXPECT_EQ(City::FindStandingBuilding(object), second);
             return object;
         },
         true},
        {"a building made again after one was destroyed",
         [&]() -> Engine::GameObject& {
             Engine::GameObject& object = withBuilding();
             Engine::DestroyImmediate(object.GetComponent<City::Building>());
             object.AddComponent<City::Building>();
             return object;
         },
         true},
        {"a removed building",
         [&]() -> Engine::GameObject& {
             Engine::GameObject& object = withBuilding();
             // The component is still attached here, so its presence alone does not make a
             // building standing.
             object.GetComponent<City::Building>()->SetRemoved(true);
             return object;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::GameObject& object = c.make();
        EXPECT_EQ(City::IsStandingBuilding(object), c.standing);
        EXPECT_EQ(City::FindStandingBuilding(object), c.standing ? object.GetComponent<City::Building>() : nullptr);
    }

    // An object made where a building's object was destroyed starts with no building.
    for (int i = 0; i < 50; ++i) {
        // Destroying and creating in turn makes it likely that a new object takes over the place
        // of the old one, where a note left behind would show up. Fifty rounds give that many
        // chances.
        Engine::DestroyImmediate(&withBuilding().get());
        Engine::GameObject& next = *Engine::GameObject::Create("scenery");
        ASSERT_FALSE(City::IsStandingBuilding(next));
    }
}
