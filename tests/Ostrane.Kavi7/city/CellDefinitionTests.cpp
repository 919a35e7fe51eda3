/*
 * Checks the hashes of sky links, the parsing of colours, and the cell and item definitions read
 * from short inline XML documents. XmlRecord::Read both fills a structure and leaves it prepared,
 * with tiers sorted and angles parsed, so the tests inspect its result without a further call.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/CellDefinition.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "engine/core/Exceptions.h"
#include "engine/io/XmlRecord.h"

using namespace Ostrane::Kavi7::City;

TEST(SkyLinkDefinition, HashDoesNotDependOnTheOrderOfTheEnds) {
    SkyLinkDefinition ab;
    ab.endA.tableName = "tower";
    ab.endB.tableName = "hall";
    SkyLinkDefinition ba;
    ba.endA.tableName = "hall";
    ba.endB.tableName = "tower";
    EXPECT_EQ(ab.GetHashCode(), ba.GetHashCode());
    // One more letter at one end must change the hash, which rules out a hash that is symmetric
    // only because it ignores the names.
    ba.endB.tableName = "towers";
    EXPECT_NE(ab.GetHashCode(), ba.GetHashCode());
}

TEST(ColourPairDefinition, ColoursThatDoNotParseAreTransparentBlack) {
    ColourPairDefinition header;
    // Six digits carry no alpha and give an opaque colour. Text that does not parse gives alpha 0,
    // which keeps it distinct from a real, opaque black.
    header.primaryColour = "#00FF00";
    header.secondaryColour = "greenish";
    EXPECT_EQ(header.PrimaryColor(), Engine::Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(header.SecondaryColor(), Engine::Color(0.f, 0.f, 0.f, 0.f));
}

TEST(CellDefinitionData, ReadsTablesCellTableAndPairListAndNoticesAMissingPairList) {
    // The second tier of table "a" names no threshold, yet the tier with 0.6 must still come first
    // after sorting.
    const auto data = Engine::XmlRecord::Read<CellDefinitionData>(
        R"(<CellDefinitionData>
             <tableSet>
               <Table name="a"><Tier threshold="0.6"><Candidate value="x"/></Tier><Tier><Candidate value="y"/></Tier></Table>
               <Table name="b" weight="3"><Tier><Candidate value="z"/></Tier></Table>
             </tableSet>
             <cellTable name="ground"><Tier><Candidate value="g"/></Tier></cellTable>
             <pairList><SkyLink maxSpan="6" height="2.5" prefab="Parts/bridge">
               <endA minHeight="0.5" tableName="a"/><endB tableName="b"/></SkyLink></pairList>
           </CellDefinitionData>)",
        "fixture");
    ASSERT_EQ(data.tableSet.tables.size(), 2u);
    EXPECT_EQ(data.tableSet.tables[1].weight, 3.f);
    EXPECT_EQ(data.cellTable.name, "ground");
    // The whole file is prepared once read: tiers in threshold order, angles parsed.
    EXPECT_FLOAT_EQ(data.tableSet.tables[0].tiers[0].threshold, 0.6f);
    // A table without an angles attribute gets the single angle 0, not an empty list.
    EXPECT_EQ(data.tableSet.tables[0].angles, std::vector<float>{0.f});
    const PairList* pairs = data.FindPairList();
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->links.size(), 1u);
    EXPECT_EQ(pairs->links[0].endA.minHeight, 0.5f);
    EXPECT_EQ(pairs->links[0].prefabId, "Parts/bridge");

    // An absent pairList gives a null pointer, while an empty element gives a list without links,
    // so callers have to check the pointer before they read the links.
    const auto bare = Engine::XmlRecord::Read<CellDefinitionData>("<CellDefinitionData/>", "fixture");
    EXPECT_EQ(bare.FindPairList(), nullptr);
    const auto empty =
        Engine::XmlRecord::Read<CellDefinitionData>("<CellDefinitionData><pairList/></CellDefinitionData>", "fixture");
    ASSERT_NE(empty.FindPairList(), nullptr);
    EXPECT_TRUE(empty.FindPairList()->links.empty());

    // Tiers out of order and angles are prepared for the file as a whole.
    const auto unsorted = Engine::XmlRecord::Read<CellDefinitionData>(
        R"(<CellDefinitionData><tableSet><Table name="t" angles="90,180">
             <Tier threshold="0.8"><Candidate value="high"/></Tier><Tier threshold="0.1"><Candidate value="low"/></Tier>
           </Table></tableSet><pairList/></CellDefinitionData>)",
        "fixture");
    // The file lists the tiers as 0.8 and then 0.1; ascending order puts 0.1 first, and with it
    // "low".
    EXPECT_EQ(unsorted.tableSet.tables[0].tiers[0].candidates[0].value, "low");
    EXPECT_EQ(unsorted.tableSet.tables[0].angles, (std::vector<float>{90.f, 180.f}));
    // Angles are parsed during the read, for the cell table as well, so bad text throws from Read
    // itself and not at first use.
    EXPECT_THROW((void)Engine::XmlRecord::Read<CellDefinitionData>(
                     R"(<CellDefinitionData><cellTable name="g" angles="x"/></CellDefinitionData>)", "fixture"),
                 Engine::FormatException);
}

TEST(ItemDefinition, LockedItemsSortAfterEveryAvailableOne) {
    const auto list = Engine::XmlRecord::Read<ItemDefinitionList>(
        R"(<ItemDefinitionList><items>
             <ItemDefinition><identifier>free</identifier><sortValue>5</sortValue></ItemDefinition>
             <ItemDefinition><identifier>gated</identifier><requiresUnlock>true</requiresUnlock></ItemDefinition>
           </items></ItemDefinitionList>)",
        "fixture");
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_FALSE(list.items[0].locked);
    EXPECT_EQ(list.items[0].SortKey(), 5);
    // The requiresUnlock element fills the locked flag. This item gives no sortValue, so 1100 is
    // the key a locked item gets without one.
    EXPECT_TRUE(list.items[1].locked);
    EXPECT_EQ(list.items[1].SortKey(), 1100);
}
