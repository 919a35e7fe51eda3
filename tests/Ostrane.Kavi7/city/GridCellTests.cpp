/*
 * Exercises a grid cell as buildings press their styles on it: the cell adds up the weights per
 * style, lets the highest total win, and shows a variant of that style turned by a selector drawn
 * from the cell's seed. Most tests go through SetInfluence or Refresh on a cell of a small started
 * city and then read the variant, its level and its instance. Others replace the stored positions
 * and check which cells the grid counts as filled, or register special prefabs to see how a
 * variant is adopted or refused.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameExceptions.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CellOccupancy.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/ModuleSlot.h"
#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"
#include "engine/math/Random.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/CityRig.h"

using namespace Ostrane::Kavi7;
using City::GridCell;

namespace {

// A building record of a style, as a placed building would hand to the cells around it.
City::BuildingRecord Source(City::PrefabCatalog& catalog, const std::string& style) {
    // The style must be in the catalog and have at least one table, because both are used without
    // a check. A test that needs an unknown style therefore builds the record with a known one and
    // changes the id afterwards.
    const auto& table = catalog.GetCellDefinition(style)->tables.front();
    return City::BuildingRecord({}, {}, std::make_shared<City::SeededSelector>(table, 1, false), style);
}

class GridCellTest : public ::testing::Test {
protected:
    GridCellTest() { rig.Start(); }

    GridCell& cell() { return rig.Cell(2, 3); }

    Fakes::CityRig rig{"grid-cell", 4, 4};
};

} // namespace

TEST_F(GridCellTest, OnlyTheDefaultInfluenceGivesTheDefaultStylesLowestVariant) {
    // No building has touched the cell yet, so the whole value comes from the default source,
    // which stands for the meadow style.
    EXPECT_FLOAT_EQ(cell().value(), GridCell::DefaultWeight);
    EXPECT_EQ(cell().variantId(), "Cells/low");
    ASSERT_NE(cell().variantInstance(), nullptr);
    EXPECT_EQ(&cell().variantInstance()->transform().parent()->gameObject(), &cell().gameObject());
    EXPECT_EQ(cell().selectors().Count(), 3);
    EXPECT_EQ(cell().influences().At(GridCell::DefaultSource).key(), "meadow");
    // The variant turns by the selector's angle, drawn from the cell's own seed.
    const float yaw = cell().selectors().At("meadow")->rotation();
    // The tolerance covers the way through a quaternion, from which the Euler angle is computed
    // back.
    EXPECT_NEAR(cell().variantInstance()->transform().localEulerAngles().y, yaw, 1e-3f);
}

// A cell makes only the selectors it needs at first; those made later are the ones it would have made
// at once, and neither making them nor skipping them shows in the generator's draws.
TEST_F(GridCellTest, SelectorsMadeLaterAreTheOnesMadeAtOnceAndLeaveTheGeneratorAlone) {
    // A cell made by hand lets the test fix the generator's state just before Init, which the
    // rig's own cells have already gone through.
    GridCell& fresh = *Engine::GameObject::Create("Fresh cell")->AddComponent<GridCell>();
    Engine::Random::InitState(42);
    fresh.Init({1, 1}, {7.f, 0.f, 9.f}, 1234, nullptr, *rig.grid);
    const Engine::Random::State afterInit = Engine::Random::state();
    // These selectors are made starting from the state Init left behind, and the generator must
    // end in that very state again. Both ways of making them thus look the same to whatever draws
    // next.
    std::vector<City::SeededSelector> atOnce;
    for (const auto& [id, definition] : rig.catalog->cellDefinitions()) {
        atOnce.emplace_back(definition->singleTable, fresh.seed(), false);
    }
    EXPECT_EQ(afterInit, Engine::Random::state()) << "Init leaves the generator as making every selector does";

    // A different generator state from the one Init saw shows that late selectors depend on the
    // cell's seed alone.
    Engine::Random::InitState(99);
    const Engine::Random::State before = Engine::Random::state();
    const auto& selectors = fresh.selectors();
    EXPECT_EQ(Engine::Random::state(), before) << "selectors made later keep their draws to themselves";
    // This has to be an ASSERT, since the loop below indexes the second list by position. It also
    // relies on both collections listing the styles in the same order.
    ASSERT_EQ(selectors.Count(), static_cast<int>(atOnce.size()));
    std::size_t index = 0;
    for (const auto& [id, selector] : selectors) {
        SCOPED_TRACE(id);
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->ranges(), atOnce[index].ranges());
        EXPECT_EQ(selector->rotation(), atOnce[index].rotation());
        EXPECT_EQ(selector->seed(), fresh.seed());
        ++index;
    }
}

TEST(GridCell, PositionHashIsTheSeedOfThePositionText) {
    // The cases include zero, negative zero, small fractions and magnitudes up to 1e38, where a
    // number and its text are most likely to part ways. The hash must equal the seed of the text
    // for each.
    for (const Engine::Vector3 position :
         {Engine::Vector3{0.f, 0.f, 0.f}, Engine::Vector3{127.f, 0.f, 3.f}, Engine::Vector3{-0.004f, 2.5f, -12.345f},
          Engine::Vector3{1e20f, -1e-9f, 0.125f}, Engine::Vector3{-0.f, 3.5f, 1e38f}}) {
        const std::string text = GridCell::PositionText(position);
        SCOPED_TRACE(text);
        EXPECT_EQ(GridCell::PositionHash(position), Engine::Hash::Seed(text));
    }
}

TEST_F(GridCellTest, TheHighestStyleTotalWinsAndTiesGoToTheFirstInfluenceMet) {
    City::PrefabCatalog& catalog = *rig.catalog;
    City::BuildingRecord a = Source(catalog, "harbour");
    City::BuildingRecord b = Source(catalog, "cobble");
    // This is a second source of the same style as the first. Sources are told apart by record, so
    // the two harbours hold separate slots while their weights add up.
    City::BuildingRecord c = Source(catalog, "harbour");
    struct Step {
        const char* what;
        City::BuildingRecord* source;
        float weight;
        const char* winner;
        float level;
    };
    // Influences persist from row to row, so the order of the rows matters. In the fifth, harbour
    // holds 0.2 from one record and 0.05 from the other, 0.25 against cobble's 0.2. In the last,
    // it is back to a 0.2 tie and wins because its remaining slot comes before cobble's.
    const Step steps[] = {
        {"harbour 0.2", &a, 0.2f, "Cells/quay", 0.2f},
        {"cobble 0.2 ties and comes later", &b, 0.2f, "Cells/quay", 0.2f},
        {"harbour withdrawn", &a, 0.f, "Cells/stones", 0.2f},
        // The new source takes the slot the withdrawn one freed, ahead of cobble's.
        {"another harbour in the freed slot", &c, 0.2f, "Cells/quay", 0.2f},
        {"harbour sums past cobble", &a, 0.05f, "Cells/quay", 0.25f},
        {"the first harbour withdrawn again", &a, 0.f, "Cells/quay", 0.2f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        cell().SetInfluence(*step.source, step.weight, true);
        EXPECT_EQ(cell().variantId(), step.winner);
        EXPECT_FLOAT_EQ(cell().value(), step.level);
    }
}

// A building keeps its slot when it changes style, and its weight goes to the new style. Styles are
// told apart by their id, also one the catalog does not know: winning with it fails, and the cell keeps
// what it shows.
TEST_F(GridCellTest, ASourceThatChangesStyleMovesItsWeightAndAnUnknownStyleFailsItsWin) {
    City::PrefabCatalog& catalog = *rig.catalog;
    City::BuildingRecord a = Source(catalog, "harbour");
    City::BuildingRecord b = Source(catalog, "cobble");
    cell().SetInfluence(a, 0.2f, true);
    cell().SetInfluence(b, 0.3f, true);
    EXPECT_EQ(cell().variantId(), "Cells/stones");

    // The record's new style counts once it sets its influence again: harbour then totals 0.2 +
    // 0.3 = 0.5 and cobble has nothing left.
    b.definitionId = "harbour";
    cell().SetInfluence(b, 0.3f, true);
    EXPECT_EQ(cell().variantId(), "Cells/quay");
    EXPECT_FLOAT_EQ(cell().value(), 0.5f);
    std::vector<std::string> listed;
    for (const auto& [source, influence] : cell().influences()) {
        listed.push_back(influence.key());
    }
    // The default source comes first and the changed building is still third, so the change of
    // style replaced its entry in place.
    EXPECT_EQ(listed, (std::vector<std::string>{"meadow", "harbour", "harbour"}));

    City::BuildingRecord unknown = Source(catalog, "cobble");
    City::BuildingRecord alsoUnknown = Source(catalog, "cobble");
    // Both records are made as cobble because the helper needs a style with a table; the unknown
    // id is put in later.
    unknown.definitionId = "lost-style";
    alsoUnknown.definitionId = "lost-style";
    cell().SetInfluence(unknown, 0.3f, true); // 0.3 stays under harbour's 0.5
    EXPECT_EQ(cell().variantId(), "Cells/quay");
    EXPECT_THROW(cell().SetInfluence(alsoUnknown, 0.3f, true), Engine::KeyNotFoundException); // 0.6 together
    EXPECT_EQ(cell().variantId(), "Cells/quay");
    // The failed win must not leave the cell half changed: variant and value both still describe
    // harbour.
    EXPECT_FLOAT_EQ(cell().value(), 0.5f);
}

TEST_F(GridCellTest, LevelsPutCellsIntoTheSaturatedAndFilledSets) {
    City::BuildingRecord meadow = Source(*rig.catalog, "meadow");
    struct Case {
        float weight;
        bool saturated;
    };
    // The same record sets each weight, so every case replaces the one before and the cell must
    // leave the set as well as enter it. 0.95 + 0.05 reaches 1 and saturates, 0.949 + 0.05 = 0.999
    // does not.
    for (const Case c : {Case{0.95f, true}, {0.949f, false}, {2.f, true}, {0.f, false}}) {
        SCOPED_TRACE(c.weight);
        cell().SetInfluence(meadow, c.weight, true); // plus the default 0.05
        EXPECT_EQ(rig.grid->IsSaturated(cell()), c.saturated);
        // The count shows that the cell is neither entered twice nor left behind after its level
        // falls.
        EXPECT_EQ(rig.grid->SaturatedCellCount(), c.saturated ? 1 : 0);
    }
    EXPECT_EQ(cell().variantId(), "Cells/low");
}

TEST(GridCell, StoredPositionsOverMarkersDecideTheFilledSet) {
    Fakes::CityRig ten("grid-cell-fill", 2, 2);
    // The variant is registered before Start, because the cells take up their variants as the city
    // starts. Ten markers make each stored position worth a tenth.
    Fakes::CityRig::RegisterVariant("Cells/low",
                                    {std::vector<Engine::Vector3>(10, Engine::Vector3{9.f, 9.f, 9.f}), {}});
    ten.Start();
    GridCell& target = ten.Cell(1, 1);
    struct Fill {
        int stored;
        bool filled;
    };
    // Seven positions over ten markers give 0.7 and fill the cell, six give 0.6 and do not.
    // Fourteen would give 1.4, but the ratio is held at 1.
    for (const Fill f : {Fill{7, true}, {6, false}, {14, true}, {0, false}}) {
        SCOPED_TRACE(f.stored);
        City::CellData data(target.data().coords);
        // The positions lie far from the markers at 9, so what decides is how many there are, not
        // where they are.
        data.positions.assign(static_cast<size_t>(f.stored), Engine::Vector3{-5.f, 0.f, -5.f});
        target.SetData(data);
        EXPECT_EQ(ten.grid->IsFilled(target), f.filled);
        EXPECT_LE(target.occupancy()->FillRatio(), 1.f);
    }
}

TEST(GridCell, AVariantWithoutMarkersCountsAsFilledOnlyWithStoredPositions) {
    Fakes::CityRig bare("grid-cell-bare", 1, 1);
    Fakes::CityRig::RegisterVariant("Cells/low", {});
    bare.Start();
    GridCell& target = bare.Cell(0, 0);
    // With no markers there is nothing to divide by: the ratio is 0 and the cell is not filled. A
    // single stored position is then enough to fill it.
    EXPECT_FALSE(bare.grid->IsFilled(target));
    EXPECT_FLOAT_EQ(target.occupancy()->FillRatio(), 0.f);
    City::CellData data(target.data().coords);
    data.positions.push_back({0.f, 0.f, 0.f});
    target.SetData(data);
    EXPECT_TRUE(bare.grid->IsFilled(target));
}

TEST_F(GridCellTest, ARefreshThatPicksTheSameVariantKeepsItsInstance) {
    Engine::GameObject* shown = cell().variantInstance();
    // The odd scale marks this instance. A rebuilt variant or a restarted growth would overwrite
    // it.
    shown->transform().SetLocalScale({2.f, 3.f, 4.f});
    const Engine::Quaternion turned = shown->transform().localRotation();
    // This asks for the animated form, so the tween count of 0 below shows that no swap was begun
    // at all.
    cell().Refresh(false);
    EXPECT_EQ(cell().variantInstance(), shown);
    EXPECT_EQ(shown->transform().localScale(), Engine::Vector3(2.f, 3.f, 4.f));
    EXPECT_EQ(shown->transform().localRotation(), turned);
    EXPECT_EQ(Engine::TweenManager::TotalActiveTweens(), 0);
}

TEST_F(GridCellTest, AnimatedSwapsGrowTheNewVariantWithOneTweenPerCell) {
    City::BuildingRecord harbour = Source(*rig.catalog, "harbour");
    City::BuildingRecord cobble = Source(*rig.catalog, "cobble");
    cell().SetInfluence(harbour, 0.3f, false);
    Engine::GameObject* first = cell().variantInstance();
    // A variant brought in by an animated swap starts flat and grows upwards.
    EXPECT_FLOAT_EQ(first->transform().localScale().y, 0.f);
    cell().SetInfluence(cobble, 0.4f, false);
    // The second swap comes before the first has finished growing and must replace its tween, not
    // add one. The cell's seed is the id under which that tween is found.
    EXPECT_EQ(Engine::TweenManager::TotalActiveTweens(), 1);
    EXPECT_EQ(Engine::TweenManager::IsTweening(cell().seed()), true);
    Engine::GameObject* second = cell().variantInstance();
    EXPECT_NE(second, first);
    // Two steps of 0.3 s are enough for the growth to finish.
    Fakes::CityRig::Step(0.3f, 2);
    EXPECT_FLOAT_EQ(second->transform().localScale().y, 1.f);
    // Replaced variants are destroyed late, so the children are counted only after the pending
    // destroys have run.
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(cell().variantInstance(), second);
    EXPECT_EQ(cell().transform().childCount(), 1u);
}

TEST_F(GridCellTest, AVariantThatCannotBeMadeLeavesTheOldOneAndIsTriedAgain) {
    // This prefab lacks the CellVariant component that a cell needs from its variant, so adopting
    // it must throw.
    Engine::Resources::RegisterPrefab("T/Cells/stones", Engine::Prefab("stones", [](Engine::GameObject&) {}));
    City::BuildingRecord cobble = Source(*rig.catalog, "cobble");
    Engine::GameObject* shown = cell().variantInstance();
    EXPECT_THROW(cell().SetInfluence(cobble, 0.5f, true), App::ObjectException);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(cell().variantInstance(), shown);
    EXPECT_EQ(cell().variantId(), "Cells/low");
    // The failed instance must not stay under the cell beside the old one.
    EXPECT_EQ(cell().transform().childCount(), 1u);

    Fakes::CityRig::RegisterVariant("Cells/stones", Fakes::CornerMarkers());
    // The cell kept cobble's weight although its variant failed, so a refresh alone, with a usable
    // prefab now registered, brings it in.
    cell().Refresh(true);
    EXPECT_EQ(cell().variantId(), "Cells/stones");
}

TEST_F(GridCellTest, AdoptingAVariantSetsUpEachOfItsModuleSlotsWithTheCell) {
    Engine::Resources::RegisterPrefab(
        "T/Cells/quay", Engine::Prefab("quay", [](Engine::GameObject& root) {
            // One slot sits on the root and the other on a child object, so the set-up has to
            // reach both places.
            auto* lamp = root.AddComponent<City::ModuleSlot>();
            lamp->SetSettings({.itemId = "lamp"});
            auto* bench = Engine::GameObject::Create("Slot", &root.transform())->AddComponent<City::ModuleSlot>();
            bench->SetSettings({.itemId = "bench"});
            root.AddComponent<City::CellVariant>()->SetSlots(
                {Engine::Ref<City::ModuleSlot>(lamp), Engine::Ref<City::ModuleSlot>(bench)});
        }));
    cell().SetInfluence(Source(*rig.catalog, "harbour"), 0.5f, true);
    EXPECT_EQ(cell().variantId(), "Cells/quay");
    const auto slots = cell().variantInstance()->GetComponentsInChildren<City::ModuleSlot>();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->cell(), &cell());
    EXPECT_EQ(slots[1]->cell(), &cell());
}

TEST_F(GridCellTest, DisposedCellsIgnoreRefreshes) {
    // After this the cell keeps showing what it had, even for a weight of 0.5 that would otherwise
    // win against the default.
    cell().MarkDisposed();
    cell().SetInfluence(Source(*rig.catalog, "harbour"), 0.5f, true);
    EXPECT_EQ(cell().variantId(), "Cells/low");
}

// The quay's markers need free ground. A building on one corner of a turned cell must hide the marker
// that the turn puts there, as soon as the variant is adopted, not only at the cell's next refresh.
TEST_F(GridCellTest, AdoptedMarkersAreTestedWhereTheTurnedVariantPutsThem) {
    GridCell* turned = nullptr;
    for (int i = 0; i < 4 && turned == nullptr; ++i) {
        for (int j = 0; j < 4 && turned == nullptr; ++j) {
            const auto* selector = rig.Cell(i, j).selectors().Find("harbour");
            // A turn of 90 or 270 leaves a remainder of 90, while 0 and 180 leave none and are
            // passed over. Both loops also test the pointer, so the search ends at the first
            // match.
            if (selector != nullptr && std::fmod((*selector)->rotation(), 180.f) != 0.f) {
                turned = &rig.Cell(i, j);
            }
        }
    }
    ASSERT_NE(turned, nullptr) << "some cell turns its quay a quarter";
    Engine::GameObject& blocker = *Engine::GameObject::Create("blocker");
    blocker.transform().SetPosition(turned->position() + Engine::Vector3(0.25f, 0.f, 0.25f));
    // The box is 0.2 wide around an offset of 0.25, so it covers 0.15 to 0.35 on both axes and
    // blocks just one corner of the cell.
    blocker.AddComponent<Engine::BoxCollider>()->SetSize({0.2f, 1.f, 0.2f});
    blocker.AddComponent<City::Building>();

    turned->SetInfluence(Source(rig.MakeCatalog(), "harbour"), 1.f, true);
    ASSERT_EQ(turned->variantId(), "Cells/quay");
    for (City::CellMarker& marker : turned->variant()->markers()) {
        SCOPED_TRACE(marker.position().ToString(2));
        // The answer from adoption has to be read before Recheck, which tests the marker anew.
        // Equal results mean that adoption already tested it at its turned position.
        const bool adopted = marker.valid();
        EXPECT_EQ(adopted, marker.Recheck(false, true));
    }
}
