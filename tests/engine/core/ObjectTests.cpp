#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"

namespace Engine {
namespace {

// Ids break ties in creation order (frame lists, physics pairs), and key caches: objects made on several
// threads at once never share one, and on each thread a later object has a larger id.
TEST(Object, InstanceIdsAreUniqueAcrossThreadsAndRiseOnEach) {
    constexpr int PerThread = 3000; // more than one block of ids per thread
    constexpr int Threads = 3;
    std::vector<std::vector<int>> ids(Threads);
    std::vector<std::thread> makers;
    for (int t = 0; t < Threads; ++t) {
        makers.emplace_back([&ids, t] {
            for (int i = 0; i < PerThread; ++i) {
                const auto object = std::make_unique<Object>("made");
                ids[t].push_back(object->GetInstanceID());
            }
        });
    }
    for (std::thread& maker : makers) {
        maker.join();
    }
    std::set<int> all;
    for (const std::vector<int>& own : ids) {
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
        EXPECT_EQ(std::adjacent_find(own.begin(), own.end()), own.end());
        all.insert(own.begin(), own.end());
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(PerThread * Threads));
    EXPECT_EQ(all.count(0), 0u);
}

} // namespace
} // namespace Engine
