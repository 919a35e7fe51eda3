/*
 * Runs a seeded prop scatterer and checks that one seed fixes the whole scenery: how many props
 * there are, which prefab each uses, and its place, yaw and scale. SetUp fills one settings object
 * around an off-origin parent, and tests change it before constructing the scatterer that should
 * see the change. Layout turns live objects into plain values, so scatterers that own different
 * objects can be compared. Seeds act as a running number: prop i follows from the seed plus i, and
 * each regeneration moves the seed on by one.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/PropScatterer.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Lifecycle.h"

using namespace Ostrane::Kavi7::City;

namespace {

// Value snapshot of one prop. The defaulted comparison has no tolerance, so equal layouts mean the
// same seed repeated the same float results.
struct Placed {
    std::string name;
    Engine::Vector3 position;
    Engine::Vector3 scale;
    float yaw;
    bool operator==(const Placed&) const = default;
};

class PropScattererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        centre = Engine::GameObject::Create("Props");
        centre->transform().SetLocalPosition({10.f, 0.f, -5.f});
        for (const char* name : {"rock", "bush", "tree"}) {
            PropEntry entry;
            // The prefabs build nothing, so the name is what tells one prop's choice of entry from
            // another's.
            entry.prefab = std::make_shared<Engine::Prefab>(name, [](Engine::GameObject&) {});
            settings.entries.push_back(entry);
        }
        settings.parent = &centre->transform();
        settings.lowestCount = 4;
        settings.countLimit = 9;
        settings.radiusRange = {2.f, 6.f};
        // The three scale ranges do not overlap, so a factor applied to the wrong axis falls
        // outside the bounds checked below.
        settings.verticalScaleRange = {3.f, 4.f};
        settings.firstHorizontalScaleRange = {1.f, 1.5f};
        settings.secondHorizontalScaleRange = {0.5f, 0.75f};
    }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }

    static std::vector<Placed> Layout(const PropScatterer& scatterer) {
        std::vector<Placed> layout;
        for (const auto& prop : scatterer.props()) {
            const Engine::GameObject* object = prop.get();
            // Destroyed props are skipped, so an index here equals the index in props() only while
            // all of them are alive.
            if (object != nullptr) {
                layout.push_back({object->name(), object->transform().position(), object->transform().localScale(),
                                  object->transform().rotation().eulerAngles().y});
            }
        }
        return layout;
    }

    Engine::GameObject* centre = nullptr;
    PropScatterSettings settings;
};

} // namespace

TEST_F(PropScattererTest, TheSameSeedGivesTheSameScenery) {
    PropScatterer first(settings);
    first.Init(77);
    const std::vector<Placed> layout = Layout(first);
    ASSERT_GE(layout.size(), 4u);
    // The limit itself is never drawn: 4 and 9 allow 4 to 8 props.
    ASSERT_LT(layout.size(), 9u);
    PropScatterer second(settings);
    second.Init(77);
    EXPECT_EQ(Layout(second), layout);
    for (const auto& prop : first.props()) {
        const Engine::GameObject* object = prop.get();
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->isStatic());
        EXPECT_EQ(object->transform().parent(), &centre->transform());
        const Engine::Vector3 offset = object->transform().position() - centre->transform().position();
        EXPECT_NEAR(offset.y, 0.f, 1e-4f);
        const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        // Positions are read in world space and the centre subtracted again, so the ring of 2 to 6
        // gets a little slack for rounding.
        EXPECT_GE(distance, 2.f - 1e-3f);
        EXPECT_LE(distance, 6.f + 1e-3f);
        const Engine::Vector3 scale = object->transform().localScale();
        // The first range always scales the vertical axis.
        EXPECT_GE(scale.y, 3.f);
        EXPECT_LE(scale.y, 4.f);
        EXPECT_LE(scale.x, 1.5f);
        EXPECT_LE(scale.z, 0.75f);
    }
}

TEST_F(PropScattererTest, PropIDependsOnlyOnSeedPlusI) {
    PropScatterer scatterer(settings);
    scatterer.Init(500);
    const std::vector<Placed> layout = Layout(scatterer);
    PropScatterer single(settings);
    // Seed 0 lies far from 500, so a match must come from the argument of SpawnProp: with i = 2,
    // SpawnProp(502) has to repeat the third prop of Init(500).
    single.Init(0);
    for (size_t i = 0; i < layout.size(); ++i) {
        Engine::GameObject* prop = single.SpawnProp(500 + static_cast<int>(i));
        EXPECT_EQ(prop->name(), layout[i].name);
        EXPECT_EQ(prop->transform().localScale(), layout[i].scale);
    }
}

TEST_F(PropScattererTest, CountRangeExcludesTheLimitUnlessBothAreEqual) {
    // Equal bounds give exactly that count, while 3..4 and 0..1 leave only the lower one. The
    // expected size is therefore the lower bound in all three cases, whatever the seed.
    for (const auto& [lowest, limit] : std::vector<std::pair<int, int>>{{3, 3}, {3, 4}, {0, 1}}) {
        SCOPED_TRACE(std::to_string(lowest) + ".." + std::to_string(limit));
        settings.lowestCount = lowest;
        settings.countLimit = limit;
        for (int seed = 0; seed < 10; ++seed) {
            PropScatterer scatterer(settings);
            scatterer.Init(seed);
            EXPECT_EQ(scatterer.props().size(), static_cast<size_t>(lowest));
        }
    }
}

TEST_F(PropScattererTest, RegenerationsStepTheSeedAndReplaceTheProps) {
    PropScatterer scatterer(settings);
    scatterer.Init(40);
    // A copy of the handles, since the scatterer's own list is replaced by Regenerate.
    const auto firstProps = scatterer.props();
    scatterer.Regenerate();
    PropScatterer reference(settings);
    reference.Init(41);
    EXPECT_EQ(Layout(scatterer), Layout(reference));
    scatterer.Regenerate();
    PropScatterer second(settings);
    second.Init(42);
    EXPECT_EQ(Layout(scatterer), Layout(second));
    // Removed props go away only when the queued destroys are flushed; after that the old handles
    // resolve to null.
    Engine::Lifecycle::FlushDestroys();
    for (const auto& prop : firstProps) {
        EXPECT_EQ(prop.get(), nullptr);
    }
}

TEST_F(PropScattererTest, WithoutParentPropsGoAroundTheWorldOriginAndWithoutEntriesNothingIsPlaced) {
    settings.parent = {};
    PropScatterer scatterer(settings);
    scatterer.Init(9);
    for (const auto& prop : scatterer.props()) {
        EXPECT_EQ(prop.get()->transform().parent(), nullptr);
        const Engine::Vector3 p = prop.get()->transform().position();
        EXPECT_LE(std::sqrt(p.x * p.x + p.z * p.z), 6.f + 1e-3f);
    }
    settings.entries.clear();
    PropScatterer empty(settings);
    // The constructor accepts an empty entry list; it is Init that throws.
    EXPECT_THROW(empty.Init(9), Engine::InvalidOperationException);
}
