/*
 * Drives the two radius brushes of a building: ApplyAt switches pieces on, ApplyAtAlt switches
 * them off, and both report whether anything changed. The positions of switched-on pieces are kept
 * in the building's record, not in the model, so they outlive a model swap and a new model can
 * switch on its own pieces that lie close enough to a stored one. Each piece also has a gate,
 * which takes it out of the reach of brushes and listings. Most tests spawn a building from a
 * record, use a brush, then compare the shown flags with the stored positions.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRig.h"

using namespace Ostrane::Kavi7;
using City::RadiusEffectHost;
using Engine::Vector3;

namespace {

// A piece that remembers how it was last shown or hidden.
class RecordingPiece final : public City::PartBehaviour {
public:
    bool lastInstant = false;
    // No test passes a negative scale, so -1 means that neither Show nor Hide has run yet.
    float lastScale = -1.f;
    void Show(bool instant, float scale) override {
        // The base call keeps the shown state up to date, which the host and the tests read; the
        // override only adds the recording.
        PartBehaviour::Show(instant, scale);
        lastInstant = instant;
        lastScale = scale;
    }
    void Hide(bool instant, float scale) override {
        PartBehaviour::Hide(instant, scale);
        lastInstant = instant;
        lastScale = scale;
    }
};

class RadiusEffectHostTest : public Fakes::BuildingRig {
protected:
    void SetUp() override {
        BuildingRig::SetUp();
        // Tops at 2 put the building (and its pieces) one above the ground.
        RegisterModels({{"near", 2.f, {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {3.f, 0.f, 0.f}}},
                        {"far", 2.f, {{1.f, 0.f, 0.f}, {5.f, 0.f, 0.f}}},
                        {"tall", 6.f}});
        Fakes::FakeCityWorld::RegisterPrefab("Buildings/recording", [](Engine::GameObject& root) {
            auto* details = root.AddComponent<City::PartModelDetails>();
            City::PartModelDetails::Settings settings;
            settings.topOffset = {0.f, 1.f, 0.f};
            Engine::GameObject* piece = Engine::GameObject::Create("piece", &root.transform());
            // The piece must be in the list before SetSettings hands the settings over below.
            settings.pieces.push_back({Engine::Ref<City::PartBehaviour>(piece->AddComponent<RecordingPiece>())});
            details->SetSettings(settings);
        });
    }

    // Flags come in the order of the model's piece list, so each expected vector lines up with the
    // positions registered in SetUp.
    static std::vector<bool> Shown(const RadiusEffectHost& host) {
        std::vector<bool> shown;
        for (const auto& entry : host.details()->settings().pieces) {
            shown.push_back(entry.behaviour->shown());
        }
        return shown;
    }
};

} // namespace

TEST_F(RadiusEffectHostTest, SwitchesPiecesWithinTheRadiusOnceAndStoresTheirPositions) {
    City::Building* building = Spawn(NewRecord({"near"}));
    auto& host = Get<RadiusEffectHost>(*building);
    EXPECT_EQ(Shown(host), (std::vector<bool>{false, false, false}));
    // The radius includes its edge: the piece at x = 1 is exactly 1 away and is switched, the one
    // at x = 3 is not.
    EXPECT_TRUE(host.ApplyAt({0.f, 1.f, 0.f}, 1.f, 1.f));
    EXPECT_EQ(Shown(host), (std::vector<bool>{true, true, false}));
    // Stored positions leave out the unit of height at which the brush works: the brush is at y =
    // 1, the entries are at y = 0.
    EXPECT_EQ(building->record()->effectPositions, (std::vector<Vector3>{{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}}));
    // The same stroke again finds both pieces on already, so it returns false and adds no
    // duplicates.
    EXPECT_FALSE(host.ApplyAt({0.f, 1.f, 0.f}, 1.f, 1.f));
    EXPECT_EQ(building->record()->effectPositions.size(), 2u);

    EXPECT_TRUE(host.ApplyAtAlt({1.f, 1.f, 0.f}, 0.5f, 0.3f));
    EXPECT_EQ(Shown(host), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(building->record()->effectPositions, (std::vector<Vector3>{{0.f, 0.f, 0.f}}));
    // The piece at x = 3 is in reach but was never on, so there is nothing to switch off.
    EXPECT_FALSE(host.ApplyAtAlt({3.f, 1.f, 0.f}, 0.5f, 0.3f));
}

TEST_F(RadiusEffectHostTest, AValueOfZeroIsInstantAndAnyOtherScalesTheDuration) {
    City::Building* building = Spawn(NewRecord({"recording"}));
    auto& host = Get<RadiusEffectHost>(*building);
    auto* piece = static_cast<RecordingPiece*>(host.details()->settings().pieces[0].behaviour.get());
    struct Case {
        float value;
        bool instant;
    };
    for (const Case c : {Case{0.f, true}, {0.3f, false}, {1.f, false}}) {
        SCOPED_TRACE(c.value);
        // Each round ends with the piece off, so the next ApplyAt has something to switch. The
        // asserts matter because a brush that changed nothing would leave the values of an earlier
        // call in the recorder.
        ASSERT_TRUE(host.ApplyAt(piece->transform().position(), 0.1f, c.value));
        EXPECT_EQ(piece->lastInstant, c.instant);
        EXPECT_EQ(piece->lastScale, c.value);
        ASSERT_TRUE(host.ApplyAtAlt(piece->transform().position(), 0.1f, c.value));
        EXPECT_EQ(piece->lastInstant, c.instant);
        EXPECT_EQ(piece->lastScale, c.value);
    }
}

TEST_F(RadiusEffectHostTest, StoredMatchesWithinTheThresholdAndSwitchingOffForgetsThemAll) {
    auto record = NewRecord({"near"});
    // Filled before Spawn, because the stored positions are matched while the model is being set
    // up.
    record->effectPositions = {{1.3f, 0.f, 0.f}, {0.f, 0.f, 0.f}};
    City::Building* building = Spawn(record);
    auto& host = Get<RadiusEffectHost>(*building);
    // (0,0,0) matches itself exactly and is not stored twice; (1,0,0) matches 1.3 and is stored too.
    EXPECT_EQ(Shown(host), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(record->effectPositions, (std::vector<Vector3>{{1.3f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}}));
    // The nearest stored position is 1.3, which is 0.7 away and too far, while the 0.3 between 1
    // and 1.3 was a match.
    EXPECT_FALSE(host.MatchStoredPosition({2.f, 0.f, 0.f}));

    // Switching off the piece at x = 1 drops its own entry and the 1.3 that matched it; the entry
    // at 0 is a full unit away and stays.
    EXPECT_TRUE(host.ApplyAtAlt({1.f, 1.f, 0.f}, 0.1f, 0.f));
    EXPECT_EQ(record->effectPositions, (std::vector<Vector3>{{0.f, 0.f, 0.f}}));
}

TEST_F(RadiusEffectHostTest, RepeatedModelSwapsDoNotGrowTheStoredPositions) {
    auto record = NewRecord({"near", "tall"});
    record->effectPositions = {{0.f, 0.f, 0.f}};
    City::Building* building = Spawn(record);
    auto& height = Get<City::HeightController>(*building);
    for (int i = 0; i < 3; ++i) {
        // Height 6 selects "tall", which has no pieces, and height 2 returns to "near". The entry
        // must survive the stay in "tall" and must not be added again on each return.
        height.SetValue(6.f, true);
        height.SetValue(2.f, true);
    }
    EXPECT_EQ(record->effectPositions, (std::vector<Vector3>{{0.f, 0.f, 0.f}}));
    EXPECT_EQ(Shown(Get<RadiusEffectHost>(*building)), (std::vector<bool>{true, false, false}));
}

TEST_F(RadiusEffectHostTest, ClosedGatesHidePiecesFromEveryBrushAndListing) {
    City::Building* building = Spawn(NewRecord({"near"}));
    auto& host = Get<RadiusEffectHost>(*building);
    host.details()->settings().pieces[1].behaviour->SetAllowed(false);
    EXPECT_TRUE(host.ApplyAt({0.f, 1.f, 0.f}, 10.f, 1.f));
    EXPECT_EQ(Shown(host), (std::vector<bool>{true, false, true}));
    struct Case {
        bool onlyOn, onlyOff;
        std::size_t listed;
    };
    // The gated piece is off, yet asking for off pieces lists none, so the gate is applied before
    // the on and off filters.
    for (const Case c : {Case{false, false, 2}, {true, false, 2}, {false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.onlyOn << c.onlyOff);
        EXPECT_EQ(host.CollectItems({0.f, 1.f, 0.f}, 10.f, c.onlyOn, c.onlyOff).size(), c.listed);
    }
    // Radius 1 reaches the pieces at 0 and 1, but the second is gated, which leaves one.
    EXPECT_EQ(host.CollectItems({0.f, 1.f, 0.f}, 1.f, false, false).size(), 1u);
    // The flag can be set behind a closed gate, and the brush that switches off then leaves it as
    // it is.
    host.details()->settings().pieces[1].behaviour->SetShown(true);
    EXPECT_TRUE(host.ApplyAtAlt({0.f, 1.f, 0.f}, 10.f, 1.f));
    EXPECT_EQ(Shown(host), (std::vector<bool>{false, true, false}));
}

TEST_F(RadiusEffectHostTest, AModelSwapHidesTheOldPiecesAndBringsBackStoredOnes) {
    City::Building* building = Spawn(NewRecord({"near", "far"}));
    auto& host = Get<RadiusEffectHost>(*building);
    ASSERT_TRUE(host.ApplyAt({1.f, 1.f, 0.f}, 0.1f, 1.f));
    // Fetched before the swap, because afterwards details() leads to the pieces of the new model.
    City::PartBehaviour* old = host.details()->settings().pieces[1].behaviour.get();
    // Both models share one top, so only a level handed over directly reaches the second one.
    Get<City::BuildingLevelVisual>(*building).OnLevelChanged(1.f, 2.f, true);
    EXPECT_FALSE(old->shown());
    // "far" has pieces at 1 and 5; only the first lies at the stored position.
    EXPECT_EQ(Shown(host), (std::vector<bool>{true, false}));

    building->OnRemoved(true);
    EXPECT_EQ(Shown(host), (std::vector<bool>{false, false}));
}

TEST_F(RadiusEffectHostTest, WithoutAModelTheBrushesChangeNothing) {
    // No building and no model here: the calls must return false or empty results instead of
    // failing.
    Engine::GameObject* object = Engine::GameObject::Create("loose");
    auto* host = object->AddComponent<RadiusEffectHost>();
    EXPECT_FALSE(host->ApplyAt({}, 10.f, 1.f));
    EXPECT_FALSE(host->ApplyAtAlt({}, 10.f, 1.f));
    EXPECT_TRUE(host->CollectItems({}, 10.f, false, false).empty());
    EXPECT_TRUE(host->GetStoredPositions().empty());
}
