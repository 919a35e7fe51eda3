/*
 * Checks the state that building and placed-item records have straight after construction: their
 * defaults, their ids and parents, and the refusal of a null selector or definition. The records
 * are built directly, with no city around them.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "engine/core/Exceptions.h"

using namespace Ostrane::Kavi7::City;

namespace {

// One tier with one candidate is enough here, as no test draws from the selector; only the table's
// name is compared.
std::shared_ptr<SeededSelector> Selector() {
    auto table = std::make_shared<WeightedRandomTable>();
    table->name = "meadow_cottage";
    table->tiers.resize(1);
    table->tiers[0].candidates.resize(1);
    table->tiers[0].candidates[0].value = "Buildings/cottage_small";
    return std::make_shared<SeededSelector>(table, 3, false);
}

} // namespace

TEST(BuildingRecord, NewRecordsStartAtGroundLevelWithTheirEffectsOnAndTheirOwnId) {
    // Both records get equal arguments, so their ids can differ only because the constructor makes
    // a new one each time.
    const BuildingRecord a({1, 0, 2}, Engine::Quaternion::identity, Selector(), "meadow");
    const BuildingRecord b({1, 0, 2}, Engine::Quaternion::identity, Selector(), "meadow");
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.id, Engine::Guid::Empty);
    EXPECT_EQ(a.tableName, "meadow_cottage");
    EXPECT_EQ(a.definitionId, "meadow");
    EXPECT_EQ(a.heightValue, 0.f);
    EXPECT_EQ(a.level, 0.f);
    EXPECT_TRUE(a.playPlacementFlash);
    EXPECT_TRUE(a.swapEffect);
    EXPECT_EQ(a.effectTimeScale, 1.f);
    EXPECT_FALSE(a.offerPending);
    EXPECT_FALSE(a.restored);
    EXPECT_TRUE(a.choices.empty());
    EXPECT_TRUE(a.effectPositions.empty());

    const Engine::Guid saved = Engine::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    // This overload takes an id before the definition and keeps it, so a record can come back
    // under the id it had.
    const BuildingRecord restored({}, Engine::Quaternion::identity, Selector(), saved, "harbour");
    EXPECT_EQ(restored.id.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_THROW(BuildingRecord({}, Engine::Quaternion::identity, nullptr, "meadow"), Engine::ArgumentNullException);
}

TEST(PlacedItemRecord, NewPartsStandAloneUntilGivenAParent) {
    auto bench = std::make_shared<ItemDefinition>();
    bench->identifier = "bench";
    const PlacedItemRecord part({}, Engine::Quaternion::identity, bench);
    EXPECT_EQ(part.parentId, Engine::Guid::Empty);
    EXPECT_TRUE(part.childVariant.empty());
    EXPECT_FALSE(part.fromModuleSlot);
    EXPECT_NE(part.id, PlacedItemRecord({}, Engine::Quaternion::identity, bench).id);
    const Engine::Guid building = Engine::Guid::NewGuid();
    // The fifth argument is the parent. The fourth is another new guid, so mixing up the two would
    // fail the check below.
    const PlacedItemRecord onBuilding({}, Engine::Quaternion::identity, bench, Engine::Guid::NewGuid(), building);
    EXPECT_EQ(onBuilding.parentId, building);
    EXPECT_THROW(PlacedItemRecord({}, Engine::Quaternion::identity, nullptr), Engine::ArgumentNullException);
}
