/*
 * Tests how PartModelDetails picks the details a model keeps, gates them by height, and plays
 * effects on placement and demolition. Init rolls the details for a given building, Refresh
 * applies the height gates again, and Demolish detaches the model and may destroy it. Settings are
 * therefore filled in before Init, and demolition effects before Demolish. Time and destruction
 * are driven by hand: Step advances tweens, and FlushDestroys carries out the destroys queued so
 * far.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"
#include "tests/Ostrane.Kavi7/fakes/RecordingEffect.h"

using namespace Ostrane::Kavi7;
using City::PartModelDetails;

namespace {

// Enough details that equal sets are no accident: if each were kept half the time, two unrelated
// rolls would agree once in 2^32.
constexpr int DetailCount = 32;

class PartModelDetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        // A static pointer to this fixture's log. TearDown clears it again, since the log dies
        // with the fixture.
        Fakes::RecordingEffect::log = &log;
    }
    void TearDown() override {
        Fakes::RecordingEffect::log = nullptr;
        // Tweens go first, so none is left running on objects that the reset takes away.
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    // Each call makes a new record, so two buildings from here can roll differently even at the
    // same position.
    City::Building* NewBuilding(bool flash = true) {
        auto record = std::make_shared<City::BuildingRecord>(Engine::Vector3{}, Engine::Quaternion::identity,
                                                             Fakes::FakeCityWorld::SelectorFor({"a"}), "style");
        record->playPlacementFlash = flash;
        return world.SpawnBuilding(root, record);
    }

    // A model with DetailCount plain details of weight 1 under it.
    static PartModelDetails& Model(const std::string& name = "model") {
        Engine::GameObject* object = Engine::GameObject::Create(name);
        auto* details = object->AddComponent<PartModelDetails>();
        PartModelDetails::Settings settings;
        for (int i = 0; i < DetailCount; ++i) {
            City::DetailToggle toggle;
            // The object exists as a child before the roll, so a dropped detail has to be
            // destroyed.
            toggle.target = Engine::Ref<Engine::GameObject>(
                Engine::GameObject::Create("detail" + std::to_string(i), &object->transform()));
            settings.details.push_back(toggle);
        }
        details->SetSettings(settings);
        return *details;
    }

    // The same DetailCount details, each to be made by the roll if it keeps it.
    static PartModelDetails& ModelToMake(const std::shared_ptr<Engine::Material>& material) {
        Engine::GameObject* object = Engine::GameObject::Create("model to make");
        auto* details = object->AddComponent<PartModelDetails>();
        PartModelDetails::Settings settings;
        for (int i = 0; i < DetailCount; ++i) {
            auto model = std::make_shared<City::DetailModel>();
            model->name = "detail" + std::to_string(i);
            // The index doubles as x, which lets a test tell from the position which detail was
            // made.
            model->localPosition = {static_cast<float>(i), 2.f, 0.f};
            model->localScale = {0.5f, 0.25f, 0.5f};
            model->mesh = Engine::Primitives::Shared(Engine::PrimitiveType::Cube);
            model->material = material;
            City::DetailToggle toggle;
            // No target is set: the toggle carries just a description until the roll keeps it.
            toggle.model = std::move(model);
            settings.details.push_back(toggle);
        }
        details->SetSettings(settings);
        return *details;
    }

    // Cuts the six letters of "detail" off each name, so "detail17" gives 17. Works for the names
    // that Model and ModelToMake hand out.
    static std::vector<int> Kept(const PartModelDetails& details) {
        std::vector<int> kept;
        for (const auto& detail : details.shownDetails()) {
            kept.push_back(std::stoi(detail.target->name().substr(6)));
        }
        return kept;
    }

    // The effect sits on the model's own object; the caller still has to list it in the settings
    // for it to play.
    Fakes::RecordingEffect& Effect(PartModelDetails& details, const std::string& label, float duration) {
        auto* effect = details.gameObject().AddComponent<Fakes::RecordingEffect>();
        effect->label = label;
        effect->duration = duration;
        return *effect;
    }

    static void Step(float seconds) { Engine::TweenManager::Update(Engine::UpdateType::Normal, seconds, seconds); }

    std::vector<std::string> log;
    Fakes::FakeCityWorld world;
    Engine::Prefab root{"BuildingRoot", [](Engine::GameObject& object) { object.AddComponent<City::Building>(); }};
};

} // namespace

TEST_F(PartModelDetailsTest, EveryModelOfABuildingKeepsTheSameDetailsAndTheRestAreDestroyed) {
    City::Building* building = NewBuilding();
    PartModelDetails& first = Model();
    PartModelDetails& second = Model();
    first.Init(*building, true);
    second.Init(*building, true);
    EXPECT_EQ(Kept(first), Kept(second));
    // Neither empty nor complete, otherwise the two equal sets would prove nothing about the roll.
    EXPECT_GT(Kept(first).size(), 0u);
    EXPECT_LT(Kept(first).size(), static_cast<std::size_t>(DetailCount));

    PartModelDetails& other = Model();
    other.Init(*NewBuilding(), true);
    EXPECT_NE(Kept(other), Kept(first));

    // Dropped details are destroyed with a delay and would still count as children before this
    // flush.
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(first.transform().childCount(), Kept(first).size());
}

// A detail the roll drops is never made; the kept ones come out as a made-up detail would, and whatever
// draws after the roll draws what it drew before.
TEST_F(PartModelDetailsTest, DetailsMadeOnlyWhenKeptRollAsReadyMadeOnes) {
    City::Building* building = NewBuilding();
    PartModelDetails& readyMade = Model();
    readyMade.Init(*building, true);
    // This draw moves the random state on, so the equal draw after the second Init shows that Init
    // sets the state from the building and that both kinds of detail use up the same number of
    // draws, dropped ones included.
    const float drawAfterReadyMade = Engine::Random::value();

    const auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Lit"));
    PartModelDetails& toMake = ModelToMake(material);
    toMake.Init(*building, true);
    EXPECT_EQ(Engine::Random::value(), drawAfterReadyMade);
    EXPECT_EQ(Kept(toMake), Kept(readyMade));
    // Ready-made details would still number 32 here; these match at once because the dropped ones
    // were not created.
    ASSERT_EQ(toMake.transform().childCount(), Kept(readyMade).size()); // before any destroys are flushed

    const int first = Kept(toMake).front();
    const Engine::GameObject& made = toMake.transform().GetChild(0).gameObject();
    // The roll fills in the target of a kept detail, so later code can treat both kinds alike.
    EXPECT_EQ(toMake.shownDetails().front().target.get(), &made);
    EXPECT_TRUE(made.activeInHierarchy());
    // If detail 3 is the first one kept, it stands at (3, 2, 0).
    EXPECT_EQ(made.transform().localPosition(), (Engine::Vector3{static_cast<float>(first), 2.f, 0.f}));
    EXPECT_EQ(made.transform().localScale(), (Engine::Vector3{0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(made.GetComponent<Engine::MeshFilter>()->sharedMesh(),
              Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
    // Compared by pointer: the kept detail shares the given material and gets no copy.
    EXPECT_EQ(made.GetComponent<Engine::MeshRenderer>()->sharedMaterial(), material.get());
}

TEST_F(PartModelDetailsTest, WeightAndDensityDecideWhatStays) {
    struct Case {
        float weight, density;
        std::size_t kept;
    };
    // Weight 0 loses even at density 1, since its roll cannot rise above 0, and density 0 drops
    // details of weight 1. Weight 2 at density 1 keeps all 32.
    for (const Case c : {Case{0.f, 0.5f, 0}, {0.f, 1.f, 0}, {1.f, 0.f, 0}, {2.f, 1.f, DetailCount}}) {
        SCOPED_TRACE(testing::Message() << c.weight << " " << c.density);
        PartModelDetails& details = Model();
        for (auto& detail : details.settings().details) {
            detail.weight = c.weight;
        }
        details.settings().density = c.density;
        details.Init(*NewBuilding(), true);
        // Density 1 keeps whatever rolls above 0; a roll of exactly 0 is too rare to meet here.
        EXPECT_EQ(details.shownDetails().size(), c.kept);
    }
}

TEST_F(PartModelDetailsTest, HeightGatesShowDetailsAndAllowPiecesOnlyAboveTheirMinimum) {
    PartModelDetails& details = Model();
    for (auto& detail : details.settings().details) {
        // Weight 2 at density 1 keeps the details, so front() below has something to return and
        // the gate alone decides what is seen.
        detail.weight = 2.f;
        detail.heightGated = true;
    }
    details.settings().density = 1.f;
    Engine::GameObject* gated = Engine::GameObject::Create("gated", &details.transform());
    Engine::GameObject* free = Engine::GameObject::Create("free", &details.transform());
    // The flag after the behaviour turns the gate on and the last number is its minimum height.
    // Both pieces have 1, but the free one must ignore it.
    City::PieceEntry gatedPiece{Engine::Ref<City::PartBehaviour>(gated->AddComponent<City::PlainPartBehaviour>()), true,
                                1.f};
    City::PieceEntry freePiece{Engine::Ref<City::PartBehaviour>(free->AddComponent<City::PlainPartBehaviour>()), false,
                               1.f};
    details.settings().pieces = {gatedPiece, freePiece};
    details.Init(*NewBuilding(), true);
    const auto& detail = details.shownDetails().front();
    // The model is still at height 0, so Init has already applied the gate.
    EXPECT_FALSE(detail.target->activeSelf());

    struct Case {
        float y;
        bool above;
    };
    // The comparison is strict: exactly 1 stays hidden and 1.01 shows. The drop to 0.5 checks that
    // an open gate closes again.
    for (const Case c : {Case{1.f, false}, {1.01f, true}, {0.5f, false}}) {
        SCOPED_TRACE(c.y);
        details.transform().SetPosition({0.f, c.y, 0.f});
        // Forbidden by hand first, so the check below passes if Refresh really allows the ungated
        // piece.
        free->GetComponent<City::PartBehaviour>()->SetAllowed(false);
        details.Refresh(false);
        EXPECT_EQ(detail.target->activeSelf(), c.above);
        EXPECT_EQ(gated->GetComponent<City::PartBehaviour>()->allowed(), c.above);
        EXPECT_TRUE(free->GetComponent<City::PartBehaviour>()->allowed());
    }
}

TEST_F(PartModelDetailsTest, PlacementEffectsPlayOnAnAnimatedPlacementThatAsksForThem) {
    struct Case {
        bool flash, instant;
        std::size_t plays;
    };
    for (const Case c : {Case{true, false, 1}, {true, true, 0}, {false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.flash << " " << c.instant);
        log.clear();
        PartModelDetails& details = Model();
        auto& effect = Effect(details, "shine", 0.f);
        // The second entry is an empty reference, which must be passed over with a warning and not
        // end the playback.
        details.settings().placementEffects = {Engine::Ref<Camera::PlacementEffect>(&effect), {}};
        Engine::LogCapture capture;
        // Both conditions are needed: the record asks for the flash and the placement is not
        // instant.
        details.Init(*NewBuilding(c.flash), c.instant);
        EXPECT_EQ(log.size(), c.plays);
        // One empty entry gives one warning per playback, so the number of plays serves for both
        // counts. Where nothing plays, the empty entry goes unmentioned.
        EXPECT_EQ(capture.Count(Engine::LogType::Warning), c.plays); // the empty entry, when played
    }
}

TEST_F(PartModelDetailsTest, DemolishDetachesThenDestroysWhenItsEffectsAreDone) {
    struct Case {
        const char* name;
        float effectDuration; // < 0: no effect listed
        bool destroyWhenDone, instant;
        // The state after the first flush, then after 0.85 s of tweens and a second flush.
        bool goneAtOnce, goneAfterEffects;
    };
    const Case cases[] = {
        {"no effect, keep", -1.f, false, false, false, false},
        {"no effect, destroy", -1.f, true, false, true, true},
        {"instant, keep", -1.f, false, true, true, true},
        {"effect without tween", 0.f, true, false, false, true},
        {"effect of half a second", 0.5f, true, false, false, true},
        {"effect, keep", 0.5f, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        City::Building* building = NewBuilding();
        PartModelDetails& details = Model();
        // Given a parent first, so that the detaching can be seen.
        details.transform().SetParent(&building->transform(), false);
        details.Init(*building, true);
        if (c.effectDuration >= 0.f) {
            auto& effect = Effect(details, "fade", c.effectDuration);
            effect.SetEnabled(false); // disabled effects still play their demolition
            // The empty entry must not hold up the destruction, although it has no effect that
            // could finish.
            details.settings().demolishEffects = {Engine::Ref<Camera::PlacementEffect>(&effect), {}};
        }
        // The reference turns null once the object is destroyed, while `details` must not be
        // touched after that.
        Engine::Ref<Engine::GameObject> model(&details.gameObject());
        details.Demolish(c.destroyWhenDone, c.instant);
        // Checked before the flush: the model leaves its parent within the call, in the cases that
        // keep it too.
        EXPECT_EQ(model->transform().parent(), nullptr);
        Engine::Lifecycle::FlushDestroys();
        EXPECT_EQ(model.get() == nullptr, c.goneAtOnce);
        if (model.get() != nullptr) {
            // 0.25 + 0.3 = 0.55 s ends the half-second effect; the third step leaves room for what
            // follows its end.
            Step(0.25f);
            Step(0.3f);
            Step(0.3f);
            // The end of the effects merely queues the destroy, so a second flush is needed to see
            // it.
            Engine::Lifecycle::FlushDestroys();
        }
        EXPECT_EQ(model.get() == nullptr, c.goneAfterEffects);
        // One entry shows that the disabled effect did play, and that the empty one added nothing.
        EXPECT_EQ(log.size(), c.effectDuration >= 0.f ? 1u : 0u);
    }
}

TEST_F(PartModelDetailsTest, APreviewMeshFallsBackToTheCollidersMesh) {
    PartModelDetails& details = Model();
    auto* collider = details.gameObject().AddComponent<Engine::MeshCollider>();
    collider->SetSharedMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Sphere));
    details.SetMeshCollider(collider);
    // No mesh has been set yet, so the collider's is returned. Shared hands out one mesh per
    // primitive type, which makes the comparison by pointer work.
    EXPECT_EQ(details.GetMesh(), Engine::Primitives::Shared(Engine::PrimitiveType::Sphere));
    // Once set, the model's own mesh wins, although the collider still has its sphere.
    details.SetMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
    EXPECT_EQ(details.GetMesh(), Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
}
