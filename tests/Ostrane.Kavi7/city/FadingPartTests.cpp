#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/FadingPartA.h"
#include "Ostrane.Kavi7/city/FadingPartB.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TweenManager.h"

using namespace Ostrane::Kavi7;

namespace {

class FadingPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }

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
    EXPECT_FALSE(piece.settings().visual->activeSelf());
}

TEST_F(FadingPartTest, AnimatedFadesEndInTheirStateAndAnInstantOneStopsTheRunningFade) {
    auto& piece = Piece<City::FadingPartB>();
    piece.FadeIn(true, 1.f);
    piece.FadeOut(false, 2.f); // 0.5 s
    Step(0.25f);
    Step(0.1f);
    EXPECT_GT(piece.Value(), 0.f);
    EXPECT_LT(piece.Value(), 1.f);
    piece.FadeIn(true, 1.f);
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
    for (City::FadingPart* piece : {static_cast<City::FadingPart*>(&first), static_cast<City::FadingPart*>(&second)}) {
        piece->SetValue(0.6f);
        piece->FadeIn(false, 1.f);
    }
    EXPECT_EQ(first.Value(), 0.f);
    EXPECT_EQ(second.Value(), 0.6f);
}

TEST_F(FadingPartTest, ShowAndRefreshFollowTheFlags) {
    auto& piece = Piece<City::FadingPartB>();
    piece.SetAllowed(false);
    piece.Show(false, 1.f);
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
