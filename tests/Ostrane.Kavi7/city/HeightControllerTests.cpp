/*
 * Checks how a building's height is held between the lowest and highest top of its models and
 * turned into a level from 0 to 1. Each test spawns a building from a record naming some
 * registered models, sets heights through the controller and reads the result back from the
 * record, which is where height and level are stored. The rig must register the models before a
 * spawn, because the span comes from them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/HeightController.h"
#include "engine/core/Exceptions.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRig.h"

using namespace Ostrane::Kavi7;
using City::HeightController;

namespace {

class HeightControllerTest : public Fakes::BuildingRig {
protected:
    void SetUp() override {
        BuildingRig::SetUp();
        // Each model is given the height of its top. "ground" and "sky" give a span of 0 to 20,
        // while "flat" alone gives a span of no length.
        RegisterModels({{"low", 2.f}, {"mid", 6.f}, {"high", 10.f}, {"flat", 4.f}, {"ground", 0.f}, {"sky", 20.f}});
    }
};

} // namespace

TEST_F(HeightControllerTest, ClampsIntoTheSpanOfTheModelTopsAndDerivesTheLevel) {
    City::Building* building = Spawn(NewRecord({"low", "mid", "high"}));
    auto& height = Get<HeightController>(*building);
    EXPECT_EQ(height.range(), (Engine::Vector2{2.f, 10.f}));
    struct Case {
        float value, stored, level;
    };
    // The level is the stored height's share of the span: 6 gives (6 - 2) / (10 - 2) = 0.5. Values
    // outside are clamped first, so 25 is stored as 10 with level 1.
    for (const Case c :
         {Case{0.f, 2.f, 0.f}, {-5.f, 2.f, 0.f}, {6.f, 6.f, 0.5f}, {10.f, 10.f, 1.f}, {25.f, 10.f, 1.f}}) {
        SCOPED_TRACE(c.value);
        height.SetValue(c.value, true);
        EXPECT_EQ(building->record()->heightValue, c.stored);
        EXPECT_EQ(building->record()->level, c.level);
    }
}

TEST_F(HeightControllerTest, APendingOfferKeepsTheBuildingAtItsHeightWhenTheOfferCame) {
    City::Building* building = Spawn(NewRecord({"low", "mid", "high"}));
    auto& height = Get<HeightController>(*building);
    height.SetValue(6.f, true);
    // The event comes while the height is 6, and that height becomes the floor once the offer is
    // marked pending. Asking for 3 then gives 6, asking for 9 still goes through, and clearing the
    // flag lifts the floor.
    building->ModuleOffered.Invoke();
    building->record()->offerPending = true;
    height.SetValue(3.f, true);
    EXPECT_EQ(building->record()->heightValue, 6.f);
    height.SetValue(9.f, true);
    EXPECT_EQ(building->record()->heightValue, 9.f);
    building->record()->offerPending = false;
    height.SetValue(3.f, true);
    EXPECT_EQ(building->record()->heightValue, 3.f);
}

TEST_F(HeightControllerTest, AnimatedSetsMoveATenthOfTheRemainingWay) {
    City::Building* building = Spawn(NewRecord({"ground", "sky"}));
    auto& height = Get<HeightController>(*building);
    std::vector<std::pair<float, bool>> raised;
    building->HeightChanged.Add([&](float level, float value, bool instant) {
        static_cast<void>(level);
        raised.emplace_back(value, instant);
    });
    // Each call covers a tenth of what is left to 10: 0 to 1, then 0.9 more, then 0.81 more. The
    // progress comes from the calls themselves, with no time stepped between them.
    for (const float expected : {1.f, 1.9f, 2.71f}) {
        height.SetValue(10.f, false);
        EXPECT_NEAR(building->record()->heightValue, expected, 1e-5f);
    }
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_FALSE(raised[0].second);
    EXPECT_NEAR(building->record()->level, 2.71f / 20.f, 1e-6f);
}

TEST_F(HeightControllerTest, ABuildingWhoseModelsShareOneTopHasLevelZero) {
    City::Building* building = Spawn(NewRecord({"flat"}));
    auto& height = Get<HeightController>(*building);
    // The span runs from 4 to 4, so the level would be 0 / 0. It must come out as 0, and the
    // height goes straight to 4 even though the set is not instant.
    height.SetValue(7.f, false);
    EXPECT_EQ(building->record()->heightValue, 4.f);
    EXPECT_EQ(building->record()->level, 0.f);
    EXPECT_FALSE(std::isnan(building->record()->level));
}

TEST_F(HeightControllerTest, AStoredHeightSurvivesAndHeightZeroStartsAtTheBottom) {
    auto record = NewRecord({"low", "mid", "high"});
    record->heightValue = 7.f;
    // A stored 7 lies within 2 to 10 and is kept, while the fresh record's 0 lies below the span
    // and is lifted to 2.
    EXPECT_EQ(Spawn(record)->record()->heightValue, 7.f);
    auto fresh = NewRecord({"low", "mid", "high"});
    EXPECT_EQ(Spawn(fresh)->record()->heightValue, 2.f);
}

TEST_F(HeightControllerTest, SettingTheHeightBeforeTheSetUpIsRefused) {
    // A controller on a loose object has no building and so no span to clamp into.
    Engine::GameObject* object = Engine::GameObject::Create("loose");
    auto* height = object->AddComponent<HeightController>();
    EXPECT_THROW(height->SetValue(1.f, true), Engine::InvalidOperationException);
}

TEST_F(HeightControllerTest, TopTestAndLockFollowTheCollisionBox) {
    City::Building* building = Spawn(NewRecord({"low", "mid", "high"}));
    auto& height = Get<HeightController>(*building);
    // Sunk to height 2, the building stands at y 1 and its unit collision cube spans 0.5..1.5; the top
    // test allows half a unit below the top.
    struct Case {
        float y;
        bool above;
    };
    // The box top is at 1.5 and half a unit is allowed below it, so the limit is 1 and counts as
    // above; 0.99 falls short.
    for (const Case c : {Case{1.f, true}, {0.99f, false}, {3.f, true}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(height.IsAboveTop({0.f, c.y, 0.f}), c.above);
    }
    height.SetLocked(true);
    EXPECT_FALSE(Get<City::MeshBoundsHelper>(*building).interactive());
    height.SetLocked(false);
    EXPECT_TRUE(Get<City::MeshBoundsHelper>(*building).interactive());
    // The building still stands at height 2, so this is the highest point it can reach and not its
    // present top.
    EXPECT_EQ(height.GetMaxPosition(), (Engine::Vector3{0.f, 10.f, 0.f}));
}
