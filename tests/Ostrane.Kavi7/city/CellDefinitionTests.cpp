#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/CellDefinition.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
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
    ba.endB.tableName = "towers";
    EXPECT_NE(ab.GetHashCode(), ba.GetHashCode());
}

TEST(ColourPairDefinition, ColoursThatDoNotParseAreTransparentBlack) {
    ColourPairDefinition header;
    header.primaryColour = "#00FF00";
    header.secondaryColour = "greenish";
    EXPECT_EQ(header.PrimaryColor(), Engine::Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(header.SecondaryColor(), Engine::Color(0.f, 0.f, 0.f, 0.f));
}

TEST(CellDefinitionData, ReadsTablesCellTableAndPairListAndNoticesAMissingPairList) {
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
    ASSERT_TRUE(data.pairList.present);
    ASSERT_EQ(data.pairList.links.size(), 1u);
    EXPECT_EQ(data.pairList.links[0].endA.minHeight, 0.5f);
    EXPECT_EQ(data.pairList.links[0].prefabId, "Parts/bridge");

    const auto bare = Engine::XmlRecord::Read<CellDefinitionData>("<CellDefinitionData/>", "fixture");
    EXPECT_FALSE(bare.pairList.present);
    const auto empty =
        Engine::XmlRecord::Read<CellDefinitionData>("<CellDefinitionData><pairList/></CellDefinitionData>", "fixture");
    EXPECT_TRUE(empty.pairList.present);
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
    EXPECT_TRUE(list.items[1].locked);
    EXPECT_EQ(list.items[1].SortKey(), 1100);
}
