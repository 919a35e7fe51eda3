/*
 * Fixes the enumeration order of OrderedMap and OrderedSet: entries come in slot order, a removal
 * leaves a hole, and the next insert fills the most recently made hole before anything is
 * appended. Hand-written cases state that rule with small key lists, and RunAgainstModel replays
 * random operations on a map and on SlotModel side by side, comparing them after each step.
 * Access, clearing, growth and removal during iteration have tests of their own.
 */
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/OrderedMap.h"
#include "engine/core/OrderedSet.h"

using namespace Engine;

namespace {

// Collects the keys in enumeration order, so a test can compare the whole order at once.
template <typename Map>
std::vector<typename Map::key_type> KeysOf(const Map& map) {
    std::vector<typename Map::key_type> keys;
    for (const auto& key : map.Keys()) {
        keys.push_back(key);
    }
    return keys;
}

// Every key lands in one bucket, so lookups and removals walk long chains.
struct CollidingHash {
    std::uint64_t operator()(int) const { return 7; }
};

// Straightforward model of the enumeration rule: a slot array and a stack of freed slots.
class SlotModel {
public:
    bool Add(int key, int value) {
        // A duplicate is refused before a freed slot is taken, so a failed Add leaves both the
        // stored value and the stack as they were.
        if (Find(key)) {
            return false;
        }
        if (!freed.empty()) {
            // The back of the stack is the slot freed last. With slots 0 and then 2 freed, the
            // next key goes to 2 and the one after it to 0.
            slots[freed.back()] = std::pair{key, value};
            freed.pop_back();
        } else {
            slots.emplace_back(std::pair{key, value});
        }
        return true;
    }
    bool Remove(int key) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] && slots[i]->first == key) {
                // The slot is emptied but stays in the array, so the entries behind it keep their
                // positions.
                slots[i].reset();
                freed.push_back(i);
                return true;
            }
        }
        return false;
    }
    // Returns the slot itself so that the caller can overwrite the value in place. The pointer
    // holds only until the next Add or Clear, which may move or destroy the slots.
    std::optional<std::pair<int, int>>* Find(int key) {
        for (auto& slot : slots) {
            if (slot && slot->first == key) {
                return &slot;
            }
        }
        return nullptr;
    }
    void Clear() {
        slots.clear();
        // Must go together with the slots: an index left here would make the next Add write past
        // the end of the emptied array.
        freed.clear();
    }
    [[nodiscard]] std::vector<std::pair<int, int>> Items() const {
        std::vector<std::pair<int, int>> items;
        for (const auto& slot : slots) {
            if (slot) {
                items.push_back(*slot);
            }
        }
        return items;
    }

private:
    std::vector<std::optional<std::pair<int, int>>> slots;
    std::vector<std::size_t> freed;
};

// Applies the same operation to both sides and compares results, contents and count. A failed
// ASSERT leaves only this function, so the caller still goes on to its next run.
template <typename Map>
void RunAgainstModel(unsigned seed) {
    Map map;
    SlotModel model;
    std::mt19937 rng(seed); // only picks test operations; nothing under test depends on it
    for (int step = 0; step < 5000; ++step) {
        // Only 300 keys for 5000 steps, so adds often meet a present key and removals often find
        // one.
        const int key = static_cast<int>(rng() % 300);
        const unsigned op = rng() % 10;
        // Half the steps add and four in ten remove. The remaining tenth clears when the step
        // divides by 7, about one step in seventy overall, and otherwise sets.
        if (op < 5) {
            ASSERT_EQ(map.TryAdd(key, step), model.Add(key, step)) << "step " << step;
        } else if (op < 9) {
            ASSERT_EQ(map.Remove(key), model.Remove(key)) << "step " << step;
        } else if (step % 7 == 0) {
            map.Clear();
            model.Clear();
        } else {
            if (step % 3 == 0) {
                map.Reserve(rng() % 600); // room made mid-life changes neither order nor lookups
            }
            // Adds store the step and sets its negative, so a stale value shows up in the
            // comparison below.
            map.Set(key, -step);
            // Set overwrites a present key where it stands; only an absent one takes a slot by the
            // Add rule.
            if (auto* slot = model.Find(key)) {
                (*slot)->second = -step;
            } else {
                model.Add(key, -step);
            }
        }
        std::vector<std::pair<int, int>> items;
        for (const auto& [k, v] : map) {
            items.emplace_back(k, v);
        }
        ASSERT_EQ(items, model.Items()) << "step " << step;
        ASSERT_EQ(map.Count(), static_cast<int>(items.size()));
    }
}

} // namespace

TEST(OrderedMap, EnumeratesInInsertionOrderNotHashOrder) {
    OrderedMap<std::string, int> map;
    for (const char* key : {"zeta", "alpha", "mu", "beta", "omega"}) {
        map.Add(key, 0);
    }
    EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"zeta", "alpha", "mu", "beta", "omega"}));
}

TEST(OrderedMap, InsertAfterRemoveTakesMostRecentlyFreedSlot) {
    struct Case {
        const char* name;
        std::vector<int> removed; // in removal order
        std::vector<int> added;   // after the removals
        std::vector<int> expected;
    };
    // Each case starts from keys 0 to 3 in slots 0 to 3. In the last one the slots are freed as 0,
    // 1, 2, 3, so 5 takes slot 3 and 6 takes slot 2, which enumerates as 6, 5.
    const std::vector<Case> cases = {
        {"one removal", {1}, {9}, {0, 9, 2, 3}},
        {"freed slots are reused last freed first", {0, 2}, {8, 9}, {9, 1, 8, 3}},
        {"more inserts than freed slots append", {3}, {8, 9}, {0, 1, 2, 8, 9}},
        {"a re-added key takes the last freed slot, not its own", {2, 1}, {2}, {0, 2, 3}},
        {"everything removed then refilled", {0, 1, 2, 3}, {5, 6}, {6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedMap<int, int> map{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
        for (int key : c.removed) {
            EXPECT_TRUE(map.Remove(key));
        }
        for (int key : c.added) {
            map.Add(key, key);
        }
        EXPECT_EQ(KeysOf(map), c.expected);
    }
}

TEST(OrderedMap, ClearForgetsFreedSlots) {
    OrderedMap<int, int> map{{0, 0}, {1, 1}, {2, 2}};
    map.Remove(0);
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_FALSE(map.ContainsKey(1));
    map.Add(5, 5);
    map.Add(6, 6);
    // Were slot 0 still on record as free after Clear, the order of 5 and 6 could differ from
    // plain appending.
    EXPECT_EQ(KeysOf(map), (std::vector<int>{5, 6}));
}

TEST(OrderedMap, AccessRules) {
    OrderedMap<std::string, int> map;
    map.Add("a", 1);
    map.Add("b", 2);
    EXPECT_THROW(map.Add("a", 5), ArgumentException);
    // The refused Add must not have touched the value already stored.
    EXPECT_EQ(map.At("a"), 1);
    EXPECT_FALSE(map.TryAdd("a", 5));
    EXPECT_THROW((void)map.At("missing"), KeyNotFoundException);

    map.Set("a", 10); // overwrite keeps the position
    map.Set("c", 3);
    EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(map.At("a"), 10);

    int value = -1;
    EXPECT_FALSE(map.TryGetValue("missing", value));
    // A miss leaves the output argument as the caller set it.
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(map.TryGetValue("b", value));
    EXPECT_EQ(value, 2);

    map["d"] += 4; // operator[] inserts a default value
    EXPECT_EQ(map.At("d"), 4);
    EXPECT_EQ(map.Find("zzz"), nullptr);
    EXPECT_FALSE(map.Remove("zzz"));

    std::vector<int> values(map.Values().begin(), map.Values().end());
    EXPECT_EQ(values, (std::vector<int>{10, 2, 3, 4}));
}

TEST(OrderedMap, MatchesSlotModelUnderRandomOperations) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        RunAgainstModel<OrderedMap<int, int>>(seed);
        // The same seed gives the same operations, so only the hash differs: the order must not
        // depend on it.
        RunAgainstModel<OrderedMap<int, int, CollidingHash>>(seed);
    }
}

TEST(OrderedMap, RemovingDuringIterationSkipsRemovedEntries) {
    OrderedMap<int, int> map{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    std::vector<int> seen;
    for (auto it = map.begin(); it != map.end(); ++it) {
        seen.push_back(it->first);
        // Key 2 is removed while the iterator stands on 0, so the iterator has to stay valid and
        // step over a hole that lies ahead of it.
        if (it->first == 0) {
            map.Remove(2);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3}));
}

TEST(OrderedMap, SurvivesGrowthAndManyRemovals) {
    OrderedMap<int, std::string> map;
    for (int i = 0; i < 10000; ++i) {
        map.Add(i, std::to_string(i));
    }
    for (int i = 0; i < 10000; i += 2) {
        ASSERT_TRUE(map.Remove(i));
    }
    ASSERT_EQ(map.Count(), 5000);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(map.ContainsKey(i), i % 2 == 1) << i;
    }
    // The last freed slot (key 9998's) comes first.
    map.Add(-1, "x");
    map.Add(-2, "y");
    // The odd keys 1 to 9995 are 4998 entries and fill indices 0 to 4997, which puts the slot of
    // 9996 at index 4998.
    auto keys = KeysOf(map);
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(keys[4998], -2); // slot of 9996, between 9995 and 9997
    EXPECT_EQ(keys[4999], 9997);
    EXPECT_EQ(keys[5000], -1);
    EXPECT_EQ(keys[5001], 9999);
}

TEST(OrderedSet, EnumeratesLikeTheMap) {
    OrderedSet<std::string> set{"c", "a", "b"};
    EXPECT_FALSE(set.Add("a"));
    EXPECT_TRUE(set.Remove("a"));
    EXPECT_TRUE(set.Add("d"));
    EXPECT_TRUE(set.Contains("d"));
    EXPECT_FALSE(set.Contains("a"));
    std::vector<std::string> items(set.begin(), set.end());
    // "d" sits in the middle because it took the slot that "a" left.
    EXPECT_EQ(items, (std::vector<std::string>{"c", "d", "b"}));
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    set.Add("z");
    EXPECT_EQ(*set.begin(), "z");
}
