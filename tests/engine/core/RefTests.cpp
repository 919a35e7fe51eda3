#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace Engine {
namespace {

struct IThing {
    virtual ~IThing() = default;
    virtual int Value() const = 0;
};

struct Thing : Object, IThing {
    explicit Thing(std::string name) : Object(std::move(name)) {}
    int Value() const override { return 7; }
    void Kill() { MarkDestroyed(); }
};

// Like a component: it keeps no name of its own, so its liveness block is made only once a Ref watches it.
struct Unnamed : Object {
    Unnamed() : Object(BorrowedName{}) {}
    void Kill() { MarkDestroyed(); }
};

TEST(Ref, NullOnceTheObjectIsDestroyed) {
    auto thing = std::make_unique<Thing>("a");
    Ref<Thing> ref(thing.get());
    Ref<IThing> viaInterface(static_cast<IThing*>(thing.get()));
    ASSERT_TRUE(ref);
    ASSERT_TRUE(viaInterface);
    EXPECT_EQ(viaInterface->Value(), 7);
    thing.reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(viaInterface.get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
}

TEST(Ref, NullWhileMarkedDestroyedBeforeTeardown) {
    Thing thing("a");
    Ref<Thing> ref(&thing);
    thing.Kill();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(thing.IsAlive());
}

TEST(Ref, DestroyedObjectsCompareEqualToEachOtherAndNull) {
    auto a = std::make_unique<Thing>("a");
    auto b = std::make_unique<Thing>("b");
    Ref<Thing> ra(a.get());
    Ref<Thing> rb(b.get());
    EXPECT_FALSE(ra == rb);
    a.reset();
    b.reset();
    EXPECT_TRUE(ra == rb);
}

TEST(Ref, CastsFollowLiveness) {
    auto thing = std::make_unique<Thing>("a");
    Ref<Object> base(thing.get());
    Ref<IThing> cast = base.As<IThing>();
    ASSERT_TRUE(cast);
    thing.reset();
    EXPECT_FALSE(cast);
    EXPECT_FALSE(base.As<IThing>());
}

// Names of every length, renamed, read back; a copy of the liveness block outlives the object and tells
// it died, and is the block the object's Refs watch.
TEST(Object, NamesAndLivenessThroughTheObjectsLife) {
    const std::vector<std::string> names{"", "a", std::string(200, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        auto thing = std::make_unique<Thing>(name);
        EXPECT_EQ(thing->name(), name);
        Ref<Thing> ref(thing.get());
        std::shared_ptr<detail::Liveness> life = thing->Liveness();
        ASSERT_NE(life, nullptr);
        EXPECT_EQ(life, ref.LivenessBlock());
        EXPECT_TRUE(life->alive);
        for (const std::string& renamed : names) {
            thing->SetName(renamed + "!");
            EXPECT_EQ(thing->name(), renamed + "!");
        }
        EXPECT_TRUE(thing->IsAlive());
        thing.reset();
        EXPECT_FALSE(life->alive);
        EXPECT_FALSE(ref);
    }
}

// Whether a Ref first watches such an object while it lives or once it was marked destroyed, the Refs
// read as it does, and each live object has a block of its own.
TEST(Object, ObjectsWithoutANameOfTheirOwnAreWatchedFromTheFirstRef) {
    for (const bool watchedWhileAlive : {true, false}) {
        SCOPED_TRACE(watchedWhileAlive);
        auto object = std::make_unique<Unnamed>();
        Unnamed other;
        EXPECT_TRUE(object->IsAlive());
        Ref<Unnamed> early;
        std::shared_ptr<detail::Liveness> life;
        if (watchedWhileAlive) {
            early = Ref<Unnamed>(object.get());
            life = object->Liveness();
            EXPECT_EQ(life, early.LivenessBlock());
            EXPECT_NE(life, other.Liveness());
            EXPECT_TRUE(early);
        }
        object->Kill();
        EXPECT_FALSE(object->IsAlive());
        Ref<Unnamed> late(object.get());
        EXPECT_FALSE(late);
        EXPECT_FALSE(early);
        EXPECT_TRUE(late == early);
        EXPECT_TRUE(Ref<Unnamed>(&other));
        object.reset();
        EXPECT_FALSE(late);
        if (life) {
            EXPECT_FALSE(life->alive);
        }
    }
}

// Objects are freed and others made in their memory all the time; a Ref to the old one must not come back
// to life when a new object takes its address.
TEST(Ref, StaysNullWhenANewObjectTakesTheFreedAddress) {
    auto first = std::make_unique<Thing>("first");
    Thing* const address = first.get();
    Ref<Thing> stale(address);
    first.reset();
    std::vector<std::unique_ptr<Thing>> made;
    for (int i = 0; i < 64 && (made.empty() || made.back().get() != address); ++i) {
        made.push_back(std::make_unique<Thing>("again"));
    }
    Ref<Thing> fresh(made.back().get());
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(stale == fresh);
    EXPECT_TRUE(stale == nullptr);
}

TEST(Object, InstanceIdsAreUnique) {
    Thing a("a");
    Thing b("b");
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
}

// Assets are objects too and may be made off the main thread; the last Ref to a dead object may go on any
// thread. Each Ref still follows its own object only.
TEST(Ref, ObjectsMadeOnSeveralThreadsKeepTheirOwnLiveness) {
    constexpr int Threads = 4;
    constexpr int PerThread = 2000;
    struct Batch {
        std::vector<std::unique_ptr<Thing>> kept;
        std::vector<Ref<Thing>> refs; // even indices kept alive, odd ones destroyed
    };
    std::vector<Batch> batches(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&batch = batches[static_cast<std::size_t>(t)], t] {
            for (int i = 0; i < PerThread; ++i) {
                auto thing = std::make_unique<Thing>("t" + std::to_string(t) + "/" + std::to_string(i));
                batch.refs.emplace_back(thing.get());
                if (i % 2 == 0) {
                    batch.kept.push_back(std::move(thing));
                }
            }
        });
    }
    std::vector<Ref<Thing>> mainRefs;
    for (int i = 0; i < PerThread; ++i) { // the main thread makes and frees meanwhile
        auto thing = std::make_unique<Thing>("main");
        mainRefs.emplace_back(thing.get());
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (const Ref<Thing>& ref : mainRefs) {
        ASSERT_FALSE(ref);
    }
    for (int t = 0; t < Threads; ++t) {
        const Batch& batch = batches[static_cast<std::size_t>(t)];
        for (int i = 0; i < PerThread; ++i) {
            SCOPED_TRACE(i);
            const Ref<Thing>& ref = batch.refs[static_cast<std::size_t>(i)];
            ASSERT_EQ(static_cast<bool>(ref), i % 2 == 0);
            if (ref) {
                ASSERT_EQ(ref->name(), "t" + std::to_string(t) + "/" + std::to_string(i));
            }
        }
    }
    // The objects go on the main thread while their Refs are dropped on workers.
    std::atomic<int> stillAlive{0};
    std::vector<std::thread> droppers;
    for (Batch& batch : batches) {
        batch.kept.clear();
        droppers.emplace_back([refs = std::move(batch.refs), &stillAlive]() mutable {
            for (const Ref<Thing>& ref : refs) {
                stillAlive += ref ? 1 : 0;
            }
            refs.clear();
        });
    }
    for (std::thread& dropper : droppers) {
        dropper.join();
    }
    EXPECT_EQ(stillAlive.load(), 0);
}

} // namespace
} // namespace Engine
