/*
 * Tests an item pool bound through the container, using a MarkerPool that records hook calls as
 * text. The fixture binds the pool with two items, starts the container and resolves the pool
 * before a test body runs. Spawn hands out an item and passes its argument to Reinitialize, and
 * Despawn takes the item back; the recorded calls and the counts show what happened.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/DiContainer.h"
#include "engine/di/MemoryPool.h"

namespace Engine {
namespace {

struct Marker {
    int created = 0;
    int target = -1;
    bool active = false;
};

// Counts its hooks the way a real pool uses them: show on spawn, hide on despawn.
struct MarkerPool : MemoryPool<int, Marker> {
    std::vector<std::string> calls;

protected:
    void OnCreated(Marker& marker) override {
        // Numbers the items from 1 in order of creation, so later log lines tell which item was
        // reused.
        marker.created = ++createdCount;
        calls.push_back("created " + std::to_string(marker.created));
    }
    void OnSpawned(Marker& marker) override { marker.active = true; }
    void Reinitialize(int target, Marker& marker) override {
        marker.target = target;
        calls.push_back("reinit " + std::to_string(marker.created) + " with " + std::to_string(target));
    }
    void OnDespawned(Marker& marker) override {
        marker.active = false;
        calls.push_back("despawned " + std::to_string(marker.created));
    }

private:
    int createdCount = 0;
};

class MemoryPoolTest : public ::testing::Test {
protected:
    // Returns its argument so that binding and starting happen inside the initialiser of pool,
    // ahead of Resolve. This relies on container being declared before pool, as members are
    // initialised in declaration order.
    static DiContainer& Started(DiContainer& container) {
        container.BindMemoryPool<Marker, MarkerPool>().WithInitialSize(2);
        container.Start();
        return container;
    }
    DiContainer container;
    MarkerPool& pool = Started(container).Resolve<MarkerPool>();
};

TEST_F(MemoryPoolTest, CreatesTheInitialItemsAtStart) {
    EXPECT_EQ(pool.NumInactive(), 2);
    EXPECT_EQ(pool.NumActive(), 0);
    EXPECT_EQ(pool.calls, (std::vector<std::string>{"created 1", "created 2"}));
}

// The item returned last is handed out first. Items 1 and 2 wait at the start, so Spawn(10) takes
// 2, Spawn(20) takes 1 and Spawn(30) has to create 3. Then b, which is item 1, goes back and
// Spawn(40) gets it again.
TEST_F(MemoryPoolTest, SpawnReinitializesReusesAndGrows) {
    Marker* a = pool.Spawn(10);
    Marker* b = pool.Spawn(20);
    Marker* c = pool.Spawn(30); // beyond the initial size: the pool grows
    EXPECT_EQ(pool.NumActive(), 3);
    EXPECT_EQ(pool.NumTotal(), 3);
    EXPECT_TRUE(a->active && b->active && c->active);
    EXPECT_EQ(c->target, 30);

    pool.Despawn(b);
    EXPECT_FALSE(b->active);
    Marker* again = pool.Spawn(40);
    EXPECT_EQ(again, b) << "a despawned item is reused before a new one is made";
    EXPECT_EQ(again->target, 40);
    EXPECT_EQ(pool.NumTotal(), 3);
    const std::vector<std::string> expected = {"created 1", "created 2",        "reinit 2 with 10", "reinit 1 with 20",
                                               "created 3", "reinit 3 with 30", "despawned 1",      "reinit 1 with 40"};
    EXPECT_EQ(pool.calls, expected);
}

TEST_F(MemoryPoolTest, DespawningTwiceOrAForeignItemIsAnError) {
    Marker* item = pool.Spawn(1);
    pool.Despawn(item);
    EXPECT_THROW(pool.Despawn(item), InvalidOperationException);
    Marker foreign;
    EXPECT_THROW(pool.Despawn(&foreign), InvalidOperationException);
    // The refused calls leave the counts alone: the one spawned item went back once, giving two
    // inactive and none active.
    EXPECT_EQ(pool.NumInactive(), 2);
    EXPECT_EQ(pool.NumActive(), 0);
}

TEST(MemoryPool, NegativeInitialSizeIsRejected) {
    DiContainer container;
    auto binder = container.BindMemoryPool<Marker, MarkerPool>();
    // The size is checked by the binder call itself, so the error appears before Start.
    EXPECT_THROW(binder.WithInitialSize(-1), ArgumentOutOfRangeException);
}

} // namespace
} // namespace Engine
