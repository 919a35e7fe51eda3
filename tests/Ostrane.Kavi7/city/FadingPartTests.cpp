/*
 * Drives fading building pieces through their fades and checks the value, the active flags and the
 * material each one ends with. The first fixture makes a lone piece with a renderer and a child
 * visual, and moves time by hand through the global tween manager, so a fade advances only when a
 * test steps it. The second spawns a whole building from a record over a small material catalog,
 * then removes and respawns it, so that only the choices stored in the record can bring the same
 * materials back.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/FadingPartA.h"
#include "Ostrane.Kavi7/city/FadingPartB.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRig.h"
#include "tests/Ostrane.Kavi7/fakes/UnlockContent.h"

using namespace Ostrane::Kavi7;

namespace {

class FadingPartTest : public ::testing::Test {
protected:
    // Tweens and lifecycle state are global. A fade left half done by one test would otherwise be
    // advanced by the steps of the next, so both are cleared before and after each test.
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

    // The visual is a child object of its own, which lets a test tell hiding the visual apart from
    // deactivating the whole piece. The returned reference is to a component held by its game
    // object, not by the caller.
    template <class T>
    T& Piece() {
        Engine::GameObject* object = Engine::GameObject::Create("piece");
        auto* piece = object->AddComponent<T>();
        City::FadingPart::Settings settings;
        settings.renderer = Engine::Ref<Engine::Renderer>(object->AddComponent<Engine::MeshRenderer>());
        settings.fadeProperty = "_Fade";
        settings.visual = Engine::Ref<Engine::GameObject>(Engine::GameObject::Create("visual", &object->transform()));
        piece->SetSettings(settings);
        return *piece;
    }

    static void Step(float seconds) { Engine::TweenManager::Update(Engine::UpdateType::Normal, seconds, seconds); }
};

} // namespace

TEST_F(FadingPartTest, InstantFadesSetTheValueAndKeepTheObject) {
    auto& piece = Piece<City::FadingPartB>();
    piece.FadeIn(true, 1.f);
    EXPECT_TRUE(piece.gameObject().activeSelf());
    EXPECT_EQ(piece.Value(), 1.f);
    EXPECT_TRUE(piece.settings().visual->activeSelf());
    piece.FadeOut(true, 1.f);
    EXPECT_TRUE(piece.gameObject().activeSelf());
    EXPECT_EQ(piece.Value(), 0.f);
    // An instant fade out hides just the visual; the piece's own object stays active. The animated
    // fade out in the next test ends by deactivating that object too.
    EXPECT_FALSE(piece.settings().visual->activeSelf());
}

TEST_F(FadingPartTest, AnimatedFadesEndInTheirStateAndAnInstantOneStopsTheRunningFade) {
    auto& piece = Piece<City::FadingPartB>();
    piece.FadeIn(true, 1.f);
    // The second argument stretches the fade instead of speeding it up: 2 gives 0.5 s here, while
    // with 1 the last fade of this test is over within 0.1 + 0.3 = 0.4 s.
    piece.FadeOut(false, 2.f); // 0.5 s
    Step(0.25f);
    Step(0.1f);
    // 0.35 s of the 0.5 s have passed, so the value must lie strictly between the two ends.
    EXPECT_GT(piece.Value(), 0.f);
    EXPECT_LT(piece.Value(), 1.f);
    piece.FadeIn(true, 1.f);
    // A full second more would carry the old fade out to its end if it were still running, pulling
    // the value to 0 and deactivating the piece.
    Step(0.5f);
    Step(0.5f);
    EXPECT_TRUE(piece.gameObject().activeSelf());
    EXPECT_EQ(piece.Value(), 1.f);

    piece.FadeOut(false, 1.f);
    Step(0.1f);
    Step(0.3f);
    EXPECT_FALSE(piece.gameObject().activeSelf());
    EXPECT_EQ(piece.Value(), 0.f);
}

TEST_F(FadingPartTest, FadeInOfTheFirstKindRestartsFromZeroAndTheSecondGoesOnFromWhereItIs) {
    auto& first = Piece<City::FadingPartA>();
    auto& second = Piece<City::FadingPartB>();
    // The casts give the list one element type, since pointers to two different derived classes
    // cannot be deduced together.
    for (City::FadingPart* piece : {static_cast<City::FadingPart*>(&first), static_cast<City::FadingPart*>(&second)}) {
        piece->SetValue(0.6f);
        piece->FadeIn(false, 1.f);
    }
    // No time is stepped after FadeIn, so these are the starting values: the first kind drops from
    // 0.6 to 0, the second keeps 0.6.
    EXPECT_EQ(first.Value(), 0.f);
    EXPECT_EQ(second.Value(), 0.6f);
}

TEST_F(FadingPartTest, ShowAndRefreshFollowTheFlags) {
    auto& piece = Piece<City::FadingPartB>();
    piece.SetAllowed(false);
    piece.Show(false, 1.f);
    // Being shown and being allowed are separate flags. Show records the wish even when the piece
    // is not allowed, and Refresh fades in only when both hold, so withdrawing permission leaves
    // shown() true.
    EXPECT_TRUE(piece.shown());
    EXPECT_FALSE(piece.gameObject().activeSelf());

    piece.gameObject().SetActive(true);
    piece.SetAllowed(true);
    piece.Refresh(true);
    EXPECT_EQ(piece.Value(), 1.f);
    piece.SetAllowed(false);
    piece.Refresh(true);
    EXPECT_EQ(piece.Value(), 0.f);
    EXPECT_TRUE(piece.shown());
}

namespace {

// A building whose one model carries two remembered-material pieces, over a catalog with three square
// materials.
class FadingPartMaterialTest : public Fakes::BuildingRig {
protected:
    void SetUp() override {
        BuildingRig::SetUp();
        City::ContentLoaderSettings settings;
        for (int i = 0; i < 3; ++i) {
            auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Lit"));
            material->SetName("paint" + std::to_string(i));
            settings.materialEntries.push_back({.index = i, .material = material, .ratio = {1, 1}});
        }
        world.UseContentSettings(settings);
        Fakes::LoadUnlockContent(content, world);
        Fakes::FakeCityWorld::RegisterPrefab("Buildings/lit", [](Engine::GameObject& root) {
            auto* details = root.AddComponent<City::PartModelDetails>();
            City::PartModelDetails::Settings settings;
            // The two lamps differ in their local x, 0 and 1, which gives each its own key among
            // the record's choices. A rebuilt model puts them at the same places and so finds the
            // same keys.
            for (const float x : {0.f, 1.f}) {
                Engine::GameObject* object = Engine::GameObject::Create("lamp", &root.transform());
                object->transform().SetLocalPosition({x, 0.f, 0.f});
                auto* piece = object->AddComponent<City::FadingPartA>();
                City::FadingPart::Settings fade;
                fade.renderer = Engine::Ref<Engine::Renderer>(object->AddComponent<Engine::MeshRenderer>());
                fade.fadeProperty = "_Fade";
                piece->SetSettings(fade);
                settings.pieces.push_back({Engine::Ref<City::PartBehaviour>(piece)});
            }
            details->SetSettings(settings);
        });
    }

    static std::vector<std::string> Materials(const City::Building& building) {
        std::vector<std::string> names;
        for (const auto& entry : Get<City::RadiusEffectHost>(building).details()->settings().pieces) {
            const auto* renderer = entry.behaviour->GetComponent<Engine::Renderer>();
            // A renderer without a material gives an empty name, which the tests' empty() checks
            // then catch. Names come in the order of the pieces in the settings, so two lists can
            // be compared directly.
            names.push_back(renderer->sharedMaterial() != nullptr ? renderer->sharedMaterial()->name() : "");
        }
        return names;
    }

    Fakes::ContentFixture content{"fading-materials"};
};

} // namespace

TEST_F(FadingPartMaterialTest, EachPieceKeepsItsOwnMaterialAcrossARebuild) {
    auto record = NewRecord({"lit"});
    City::Building* building = Spawn(record);
    const std::vector<std::string> first = Materials(*building);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FALSE(first[0].empty());
    EXPECT_FALSE(first[1].empty());
    EXPECT_EQ(record->choices.size(), 2u); // one key per piece: the keys follow the positions

    building->OnRemoved(true);
    building->Dispose();
    // The first building is destroyed before the second is spawned, so nothing but the record
    // carries the choices over.
    Engine::Lifecycle::FlushDestroys();
    Engine::Random::InitState(99); // whatever the game's random state, the stored choices win
    EXPECT_EQ(Materials(*Spawn(record)), first);
}

TEST_F(FadingPartMaterialTest, AStoredMaterialTheContentLostIsReplacedWithAWarning) {
    auto record = NewRecord({"lit"});
    City::Building* building = Spawn(record);
    // The keys are copied out first, so that the choices are not written to while they are being
    // walked.
    std::vector<Engine::Value> keys;
    for (const auto& [key, value] : record->choices) {
        static_cast<void>(value);
        keys.push_back(key);
    }
    for (const Engine::Value& key : keys) {
        // The catalog holds paint0 to paint2, so this name matches none of them and the rebuild
        // has to choose again.
        record->choices.Set(key, Engine::Value("gone"));
    }
    building->OnRemoved(true);
    building->Dispose();
    Engine::Lifecycle::FlushDestroys();
    // Capturing starts after the removal, so the warning must come from the respawn.
    Engine::LogCapture capture;
    const std::vector<std::string> replaced = Materials(*Spawn(record));
    EXPECT_TRUE(capture.Contains(Engine::LogType::Warning, "no longer has"));
    EXPECT_NE(replaced[0], "gone");
    EXPECT_FALSE(replaced[0].empty());
}
