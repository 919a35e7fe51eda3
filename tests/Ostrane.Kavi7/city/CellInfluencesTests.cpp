/*
 * Runs the same random sets and removals on CellInfluences and on Engine::OrderedMap and compares
 * the two after each step. The Listed overloads turn either container into pairs of source and
 * weight, so one comparison covers keys, weights and order. A second test covers look-up by source
 * and the sharing of style strings.
 */
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/CellInfluences.h"
#include "engine/core/Exceptions.h"
#include "engine/core/OrderedMap.h"

using Ostrane::Kavi7::City::CellInfluences;

namespace {

std::vector<std::pair<int, float>> Listed(const CellInfluences& influences) {
    std::vector<std::pair<int, float>> listed;
    for (const auto& [source, influence] : influences) {
        // The style is left out because the map has none to compare it with.
        listed.emplace_back(source, influence.weight);
    }
    return listed;
}

std::vector<std::pair<int, float>> Listed(const Engine::OrderedMap<int, float>& map) {
    std::vector<std::pair<int, float>> listed;
    for (const auto& [source, weight] : map) {
        listed.emplace_back(source, weight);
    }
    return listed;
}

} // namespace

// The cell's tie-breaks take the first highest style in enumeration order, so the list must enumerate
// exactly as the ordered map did after any mix of sets, updates and removals.
TEST(CellInfluences, EnumeratesAsTheOrderedMapAfterTheSameSetsAndRemovals) {
    const auto style = std::make_shared<const std::string>("meadow");
    // Fixed seeds make a failure repeatable, as the standard defines the sequence of minstd_rand
    // exactly.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::minstd_rand random(seed);
        CellInfluences influences;
        Engine::OrderedMap<int, float> expected;
        for (int step = 0; step < 400; ++step) {
            // Sources run from -1 to 10. With only twelve of them over 400 steps, sets often
            // update an existing entry and removals often find one.
            const int source = static_cast<int>(random() % 12) - 1;
            const auto weight = static_cast<float>(random() % 100) / 10.f;
            // About one step in three removes. The source may be absent, and then both containers
            // must report the same result.
            if (random() % 3 == 0) {
                EXPECT_EQ(influences.Remove(source), expected.Remove(source));
            } else {
                influences.Set(source, style, weight);
                expected.Set(source, weight);
            }
            ASSERT_EQ(Listed(influences), Listed(expected)) << "after step " << step;
            ASSERT_EQ(influences.Count(), expected.Count());
        }
        influences.Clear();
        EXPECT_TRUE(influences.empty());
        EXPECT_EQ(influences.begin(), influences.end());
    }
}

TEST(CellInfluences, FindsBySourceAndSharesStoredStyles) {
    const auto meadow = std::make_shared<const std::string>("meadow");
    const auto harbour = std::make_shared<const std::string>("harbour");
    CellInfluences influences;
    influences.Set(-1, meadow, 0.05f);
    influences.Set(7, harbour, 0.5f);
    influences.Set(7, meadow, 0.25f); // the same source moved to another style

    ASSERT_NE(influences.Find(7), nullptr);
    EXPECT_EQ(influences.Find(7)->key(), "meadow");
    EXPECT_FLOAT_EQ(influences.At(7).weight, 0.25f);
    EXPECT_EQ(influences.Find(8), nullptr);
    // Find answers an unknown source with null, whereas At throws.
    EXPECT_THROW((void)influences.At(8), Engine::KeyNotFoundException);

    const auto* shared = influences.FindStyle("meadow");
    ASSERT_NE(shared, nullptr);
    // Comparing addresses shows that the very same string is handed back, not an equal copy.
    EXPECT_EQ(shared->get(), meadow.get());
    EXPECT_EQ(influences.FindStyle("harbour"), nullptr); // nothing holds it any more
    EXPECT_TRUE(influences.Remove(-1));
    EXPECT_FALSE(influences.Remove(-1));
    EXPECT_EQ(influences.Find(-1), nullptr);
}
