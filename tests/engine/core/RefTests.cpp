#include <memory>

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

TEST(Object, InstanceIdsAreUnique) {
    Thing a("a");
    Thing b("b");
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
}

} // namespace
} // namespace Engine
