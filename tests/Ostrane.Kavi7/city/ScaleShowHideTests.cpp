/*
 * Steps the tween manager by hand to check a piece that grows from zero height when shown,
 * vanishes at once when hidden, and flattens after a delay when its gate closes. No real time
 * passes, so each scale read depends only on the steps made before it.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ScaleShowHide.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

using namespace Ostrane::Kavi7;
using City::ScaleShowHide;
using Engine::Vector3;

namespace {

class ScaleShowHideTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        // Tweens live in a static manager, so leftovers of one test would run on in the next.
        Engine::TweenManager::Clear();
        piece = Engine::GameObject::Create("piece")->AddComponent<ScaleShowHide>();
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }
    static void Step(float seconds) { Engine::TweenManager::Update(Engine::UpdateType::Normal, seconds, seconds); }

    ScaleShowHide* piece = nullptr;
};

} // namespace

TEST_F(ScaleShowHideTest, GrowsFromFlatWhenShownAndGoesAtOnceWhenHidden) {
    piece->Show(false, 1.f);
    // The height drops to zero within Show itself, before any step.
    EXPECT_EQ(piece->transform().localScale(), (Vector3{1.f, 0.f, 1.f}));
    Step(0.1f);
    Step(0.3f);
    EXPECT_EQ(piece->transform().localScale(), Vector3::one);

    piece->Hide(false, 1.f);
    EXPECT_FALSE(piece->gameObject().activeSelf());
    piece->Show(true, 1.f);
    EXPECT_TRUE(piece->gameObject().activeSelf());
    EXPECT_EQ(piece->transform().localScale(), Vector3::one);
}

TEST_F(ScaleShowHideTest, AClosingGateFlattensAShownPieceAfterAWait) {
    piece->Show(true, 1.f);
    piece->SetAllowed(false);
    // The gate alone moves nothing; Refresh makes the piece follow it.
    piece->Refresh(false);
    // Still full size after 0.2 seconds because of the wait; by 0.8 in total it is flat and
    // inactive.
    Step(0.2f);
    EXPECT_EQ(piece->transform().localScale(), Vector3::one);
    EXPECT_TRUE(piece->gameObject().activeSelf());
    Step(0.2f);
    Step(0.4f);
    EXPECT_EQ(piece->transform().localScale(), (Vector3{1.f, 0.f, 1.f}));
    EXPECT_FALSE(piece->gameObject().activeSelf());

    // Opening the gate again grows it back.
    piece->SetAllowed(true);
    piece->Refresh(true);
    EXPECT_TRUE(piece->gameObject().activeSelf());
    EXPECT_EQ(piece->transform().localScale(), Vector3::one);
}

TEST_F(ScaleShowHideTest, ScaleOutOfAHiddenOrInstantPieceReturnsNoTween) {
    piece->Show(true, 1.f);
    EXPECT_TRUE(piece->ScaleOut(false).IsActive());
    piece->gameObject().SetActive(true);
    EXPECT_FALSE(piece->ScaleOut(true).IsActive());
    EXPECT_FALSE(piece->gameObject().activeSelf());
    // A piece that is not shown has nothing to shrink, so even the animated call returns no
    // running tween.
    piece->SetShown(false);
    EXPECT_FALSE(piece->ScaleOut(false).IsActive());
}
