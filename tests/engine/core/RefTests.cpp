#include <memory>
#include <string>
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

} // namespace
} // namespace Engine
