/*
 * Checks where sounds get their position and mapped value from. TextureMapEmitterTest builds a
 * live emitter inside the hub fixture and moves the listener body frame by frame, comparing the
 * sampled red with what the playing instance is given. The path tests need no hub: they rebuild
 * segments from local points and query them with world positions. The area test draws random
 * points around a rotated centre and checks distance and side, not exact coordinates. In the
 * emitter and area tests one object is reused through all the cases, so each case starts from the
 * state the previous one left.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/EmitterPath.h"
#include "Sonquil/RandomAreaContainer.h"
#include "Sonquil/SoundInstance.h"
#include "Sonquil/TextureMapEmitter.h"
#include "engine/core/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

namespace {

// Hands out the transform by reference, so it is usable only as long as the object created here
// exists.
Engine::Transform& Marker(Engine::Vector3 at) {
    Engine::GameObject* object = Engine::GameObject::Create("Marker");
    object->transform().SetPosition(at);
    return object->transform();
}

} // namespace

// A 2x2 map over the square from (0, 0) to (10, 10): red 0.1, 0.2 on the bottom row, 0.3, 0.4 on the top.
class TextureMapEmitterTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        map.SetPixel(0, 0, {0.1f, 0, 0, 1});
        map.SetPixel(1, 0, {0.2f, 0, 0, 1});
        map.SetPixel(0, 1, {0.3f, 0, 0, 1});
        map.SetPixel(1, 1, {0.4f, 0, 0, 1});
        map.Apply();
        // Looping keeps the sound from running out, so the instance goes inactive at the end only
        // because the emitter is disabled.
        sound = MakeSound(Constant(200 * Block, 0.3f), "Wind");
        sound->loop = true;
    }

    // Fields set on an inactive object, then activated: awake sees them.
    TextureMapEmitter& Emitter(Engine::Vector3 b = {10.0f, 0.0f, 10.0f}) {
        Engine::GameObject* object = Engine::GameObject::Create("Wind Map");
        object->SetActive(false);
        auto* emitter = object->AddComponent<TextureMapEmitter>();
        emitter->asset = sound.get();
        emitter->map = &map;
        emitter->cornerA = &Marker({0.0f, 0.0f, 0.0f});
        emitter->cornerB = &Marker(b);
        object->SetActive(true);
        return *emitter;
    }

    // RGBA32 keeps 8 bits per channel, so a red of 0.3 comes back as a multiple of 1/255. That is
    // why samples are compared within 1/255 and not exactly.
    Engine::Texture2D map{2, 2, Engine::TextureFormat::RGBA32, false};
    std::unique_ptr<Sound> sound;
};

TEST_F(TextureMapEmitterTest, PublishesTheMapUnderTheListenerBodyAndHoldsWithoutOne) {
    TextureMapEmitter& emitter = Emitter();
    ASSERT_NE(emitter.instance(), nullptr);
    EXPECT_TRUE(emitter.instance()->IsPlaying()) << "enabling plays the sound";
    Engine::Transform& body = Marker({2.0f, 0.0f, 7.0f});
    Frame();
    EXPECT_FLOAT_EQ(emitter.currentValue(), 0.0f) << "no listener body yet: the value holds";
    hub->SetListenerBody(&body);
    struct Case {
        Engine::Vector3 at;
        float red;
    };
    // With two texels over 10 units, the border lies at 5 on both axes: x = 2 is column 0 and z =
    // 7 is row 1, giving 0.3. The second case has y = 5 to show that height plays no part. Points
    // outside take the nearest edge texel, and the far corner (10, 10) must still land in the last
    // texel instead of one past it.
    for (const Case c : {Case{{2.0f, 0.0f, 7.0f}, 0.3f},
                         {{7.0f, 5.0f, 2.0f}, 0.2f},
                         {{12.0f, 0.0f, 15.0f}, 0.4f},
                         {{-5.0f, 0.0f, -5.0f}, 0.1f},
                         {{10.0f, 0.0f, 10.0f}, 0.4f}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.z);
        body.SetPosition(c.at);
        Frame();
        EXPECT_NEAR(emitter.currentValue(), c.red, 1.0f / 255.0f);
        float published = -1.0f;
        EXPECT_TRUE(emitter.instance()->TryGetParameter(static_cast<int>(ParameterId::TextureMap), published));
        EXPECT_FLOAT_EQ(published, emitter.currentValue()) << "the sound's voices ask the emitter";
    }
    // The emitter answers for its own parameter only; a request for another id is refused.
    float other = -1.0f;
    EXPECT_FALSE(emitter.TryGetParameter(ParameterId::Occlusion, other));
    // The last case left 0.4 here. Losing the body must keep that value, not fall back to 0.
    const float last = emitter.currentValue();
    hub->SetListenerBody(nullptr);
    Frame();
    EXPECT_FLOAT_EQ(emitter.currentValue(), last);
    emitter.gameObject().SetActive(false);
    Frame();
    EXPECT_FALSE(emitter.instance()->IsActive()) << "disabling stops it";
}

// Corner B gives a width of 0 and a depth of -3, and each axis that is not positive logs its own
// error. Sampling then acts as a step at corner A: (1, -1) takes column 1, row 0 for 0.2, and (-1,
// 1) takes column 0, row 1 for 0.3.
TEST_F(TextureMapEmitterTest, AFlatAreaSaysSoPerAxisAndStillSamples) {
    Engine::LogCapture log;
    TextureMapEmitter& emitter = Emitter({0.0f, 0.0f, -3.0f});
    EXPECT_EQ(log.Count(Engine::LogType::Error), 2u);
    EXPECT_NEAR(emitter.SampleAt({1.0f, 0.0f, -1.0f}), 0.2f, 1.0f / 255.0f) << "east of A: the last column";
    EXPECT_NEAR(emitter.SampleAt({-1.0f, 0.0f, 1.0f}), 0.3f, 1.0f / 255.0f);
}

TEST(EmitterPath, FindsEverySegmentsNearestPointAndSortsThem) {
    Engine::GameObject* object = Engine::GameObject::Create("River");
    object->transform().SetPosition({0.0f, 0.0f, 100.0f});
    auto* path = object->AddComponent<EmitterPath>();
    // Points are local to the object at z = 100, while queries and results are in world space. The
    // repeated first point makes a segment of zero length, where projecting onto it would divide
    // zero by zero.
    path->points = {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    EXPECT_EQ(path->Rebuild(), 3);
    const std::vector<PathPoint*>& near = path->ClosestPoints({5.0f, 3.0f, 100.0f});
    ASSERT_EQ(near.size(), 3u);
    for (const PathPoint* p : near) {
        EXPECT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->squaredDistance)) << "no NaN from a dot";
    }
    EXPECT_EQ(near[0]->position, (Engine::Vector3{5.0f, 0.0f, 100.0f}));
    // The query is 3 above the middle segment, so 3² = 9. The other two segments both lie at 5² +
    // 3² = 34, so the checks below also need ties to stay in segment order.
    EXPECT_FLOAT_EQ(near[0]->squaredDistance, 9.0f);
    EXPECT_EQ(near[1]->position, (Engine::Vector3{0.0f, 0.0f, 100.0f})) << "the zero-length segment sits at its point";
    EXPECT_EQ(near[2]->position, (Engine::Vector3{10.0f, 0.0f, 100.0f}));

    // The projection falls at 30/10 = 3 lengths along the segment and is held to its end; the next
    // check does the same for a negative fraction at the start.
    EXPECT_EQ(EmitterPath::ClosestPointOnSegment({30, 2, 0}, {0, 0, 0}, {10, 0, 0}), (Engine::Vector3{10, 0, 0}));
    EXPECT_EQ(EmitterPath::ClosestPointOnSegment({-3, 2, 0}, {0, 0, 0}, {10, 0, 0}), (Engine::Vector3{0, 0, 0}));

    // One point makes no segment, yet the path still offers one position: the object's own, not
    // the lone point's (1, 2, 103).
    path->points = {{1, 2, 3}};
    EXPECT_EQ(path->Rebuild(), 1);
    EXPECT_EQ(path->ClosestPoints({0, 0, 0}).front()->position, (Engine::Vector3{0.0f, 0.0f, 100.0f}));

    Engine::Transform& handle = Marker({4.0f, 0.0f, 104.0f});
    path->points = {{0, 0, 0}, {0, 0, 0}};
    // The first handle is empty, and the sync has to get past it to reach the second. That one
    // turns from world (4, 0, 104) into local (4, 0, 4).
    path->handles = {Engine::Ref<Engine::Transform>(), Engine::Ref<Engine::Transform>(&handle)};
    path->SyncFromHandles();
    EXPECT_EQ(path->points[1], (Engine::Vector3{4.0f, 0.0f, 4.0f}));
}

TEST(RandomAreaContainer, PlacesOnItsShapeAtItsRadius) {
    Engine::Random::InitState(5);
    RandomAreaContainer area;
    EXPECT_FLOAT_EQ(area.maxPitch, 1.0f);
    Engine::GameObject* object = Engine::GameObject::Create("Park");
    // The half turn about x makes the centre's own up point down in the world, which tells local
    // and world directions apart below.
    object->transform().SetPositionAndRotation({3.0f, 2.0f, 1.0f}, Engine::Quaternion::Euler(180.0f, 0.0f, 0.0f));
    const Engine::Transform& centre = object->transform();
    EXPECT_EQ(area.RandomPoint(centre), centre.position()) << "no radius: the centre";
    // Equal radii leave no spread in the distance, so each draw must lie exactly 2 from the
    // centre, up to rounding.
    area.minRadius = 2.0f;
    area.maxRadius = 2.0f;
    for (int i = 0; i < 50; ++i) {
        // Shape 7 gets only the distance check that all of them share.
        for (const int shape : {0, 1, 2, 7}) {
            SCOPED_TRACE(shape);
            area.shape = shape;
            const Engine::Vector3 p = area.RandomPoint(centre);
            EXPECT_NEAR((p - centre.position()).magnitude(), 2.0f, 1e-4f);
            if (shape == 2) {
                EXPECT_FLOAT_EQ(p.y, centre.position().y);
            }
            if (shape == 1) {
                // Because of the half turn, these points are below the centre in world space, so a
                // test on world y would fail.
                EXPECT_GT(centre.InverseTransformPoint(p).y, 0.0f) << "above the centre in its own frame";
            }
        }
        // The bounds of 5 and 10 are the container's defaults, as nothing here sets an interval.
        const float wait = area.NextInterval();
        EXPECT_GE(wait, 5.0f);
        EXPECT_LE(wait, 10.0f);
    }
}

} // namespace Sonquil::Tests
