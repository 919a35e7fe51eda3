/*
 * Runs the UI tween shortcuts on a hand-driven clock and checks the properties they move,
 * including tweens that overlap on one image and tweens whose target is destroyed. Tweens are
 * created first and then advanced by Step, so every expected value follows from the total time
 * stepped.
 */
#include <gtest/gtest.h>

#include "engine/scene/Destroy.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

class UITweensTest : public UiTest {
protected:
    // Feeds the manager directly with the same step for both time arguments, so no frame loop or
    // time scale affects the result.
    static void Step(float dt) { TweenManager::Update(UpdateType::Normal, dt, dt); }
};

TEST_F(UITweensTest, ShortcutsMoveTheirPropertyAndReadTheStartWhenStarting) {
    Canvas* canvas = MakeCanvas();
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    auto* image = Make<Image>("image", *canvas);
    RectTransform& rect = image->rectTransform();
    // Linear easing makes progress equal to elapsed time, so half a second of a one-second tween
    // is exactly half way.
    DOFade(*group, 0.0f, 1.0f).SetEase(Ease::Linear);
    DOFade(*image, 0.5f, 1.0f).SetEase(Ease::Linear);
    DOColor(*image, Color{0, 0, 0, 0.5f}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    DOAnchorPos(rect, {100, 0}, 1.0f).SetEase(Ease::Linear);
    DOSizeDelta(rect, {0, 0}, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(rect.sizeDelta().x, 50, 1e-3f);
    // The fade alone has run so far: from 1 towards 0.5, half way is 0.75. The colour tween is
    // only now at the end of its delay.
    EXPECT_NEAR(image->color().a, 0.75f, 1e-4f);
    Step(0.5f);
    // The colour tween started after its delay from the colour of that moment.
    EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
    // Delay and duration add up to 1.5 seconds, so this step completes the colour tween.
    Step(0.5f);
    EXPECT_NEAR(image->color().r, 0.0f, 1e-4f);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(UITweensTest, ShakeEndsWhereItStartedAndDeadTargetsAreDropped) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("shaken", *canvas, {10, 10}, {5, 5});
    DOShakeAnchorPos(*rect, 0.5f, 20.0f);
    Step(0.2f);
    EXPECT_FALSE(rect->anchoredPosition().Equals({5, 5}));
    // The total is now 0.6 seconds, past the shake's 0.5, so the starting position must be back.
    Step(0.4f);
    EXPECT_TRUE(rect->anchoredPosition() == Vector2(5, 5));
    auto* image = Make<Image>("gone", *canvas);
    DOFade(*image, 0.0f, 1.0f);
    // Tweens are found by their target. The fade is the one tween on this image, hence 1.
    EXPECT_EQ(TweenManager::Kill(image), 1);
    DOColor(*image, Color::red, 1.0f);
    DestroyImmediate(&image->gameObject());
    Step(0.5f); // must not touch the destroyed image
    // Brings the total to 1.1 seconds, past the tween's duration, so its ending is also reached
    // with the target gone.
    Step(0.6f);
}

} // namespace
} // namespace Engine
