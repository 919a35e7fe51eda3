/*
 * Tests the small helpers around the engine's types: colours and numbers, direction flags,
 * components, rectangle edges, screen edges, resolutions, text and textures. They are mostly
 * independent calls whose expected values can be worked out by hand. Where a helper picks at
 * random, a second generator with the same seed predicts the pick. Scene objects live in shared
 * engine state, so tests that create them use a fixture that resets it on both sides.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Ostran.Core/extensions/EngineExtensions.h"
#include "Ostran.Core/extensions/RectTransformExtensions.h"
#include "Ostran.Core/extensions/ScreenUtility.h"
#include "Ostran.Core/extensions/Util.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"
#include "engine/platform/Clipboard.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Ostran::Core {
namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

// Resets before and after, so a test neither sees objects left by an earlier one nor leaves its
// own behind.
class ExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Lifecycle::ResetAll(); }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }
};

TEST_F(ExtensionsTest, ColoursAndNumbers) {
    // 1.25 scales to 12.5, an exact tie that goes to the even 12, hence 1.2. 1.35 scales to about
    // 13.5 and goes to 14. Rounding halves up would give 1.3 for the first.
    EXPECT_FLOAT_EQ(EngineExtensions::RoundTo(1.25f, 1), 1.2f);
    EXPECT_FLOAT_EQ(EngineExtensions::RoundTo(1.35f, 1), 1.4f);
    // 5 lies halfway through 0 to 10, so the result lies halfway through 100 to 200.
    EXPECT_FLOAT_EQ(EngineExtensions::Remap(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(EngineExtensions::Remap(20, 0, 10, 0, 1), 2) << "not clamped";
    EXPECT_TRUE(EngineExtensions::WithAlpha(Color::red, 0.25f) == Color(1, 0, 0, 0.25f));
    // A third of the hue circle turns red into green. The input alpha of 0.5 is not carried over:
    // the result is opaque, unlike with WithHueOf below.
    const Color shifted = EngineExtensions::ShiftHue(Color(1, 0, 0, 0.5f), 1.0f / 3.0f);
    EXPECT_NEAR(shifted.g, 1.0f, 1e-4f);
    EXPECT_NEAR(shifted.r, 0.0f, 1e-4f);
    EXPECT_EQ(shifted.a, 1.0f);
    const Color wrapped = EngineExtensions::ShiftHue(Color::blue, 0.5f);
    EXPECT_NEAR(wrapped.r, 1.0f, 1e-4f) << "hue 2/3 + 1/2 wraps to 1/6 (yellow)";
    // Takes the hue from the second colour and keeps saturation, value and alpha of the first.
    // Saturation 0.5 and value 0.5 at a blue hue give (0.25, 0.25, 0.5).
    const Color hued = EngineExtensions::WithHueOf(Color(0.5f, 0.25f, 0.25f, 0.3f), Color::blue);
    EXPECT_NEAR(hued.b, 0.5f, 1e-4f);
    EXPECT_NEAR(hued.r, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(hued.a, 0.3f);
}

TEST_F(ExtensionsTest, DirectionFlagsToAxes) {
    EXPECT_TRUE(EngineExtensions::ToVector3(DirectionFlags::Back) == Vector3::back);
    EXPECT_TRUE(EngineExtensions::ToVector3(DirectionFlags::Down) == Vector3::down);
    // An axis exists for a single flag alone, so a combination and None are both rejected.
    EXPECT_THROW((void)EngineExtensions::ToVector3(DirectionFlags::Up | DirectionFlags::Left),
                 Engine::ArgumentOutOfRangeException);
    EXPECT_THROW((void)EngineExtensions::ToVector3(DirectionFlags::None), Engine::ArgumentOutOfRangeException);
}

TEST_F(ExtensionsTest, ComponentsNamesAndCanvasGroups) {
    Engine::GameObject* root = Engine::GameObject::Create("Tower(Clone)(Clone)");
    Engine::GameObject* hidden = Engine::GameObject::Create("hidden", &root->transform());
    hidden->AddComponent<Engine::CanvasGroup>();
    hidden->SetActive(false);
    EngineExtensions::CleanName(root);
    EXPECT_EQ(root->name(), "Tower");
    Engine::CanvasGroup* found = nullptr;
    // Checked while root has no group of its own, so the one on the inactive child is the sole
    // candidate.
    EXPECT_FALSE(EngineExtensions::TryGetComponentInChildren(root, found)) << "inactive children are skipped";
    auto* group = EngineExtensions::GetOrAddComponent<Engine::CanvasGroup>(root);
    // The first call added the group. The second must return that same one instead of adding
    // another.
    EXPECT_EQ(EngineExtensions::GetOrAddComponent<Engine::CanvasGroup>(root), group);
    // One switch drives two properties, so a disabled group also stops blocking raycasts.
    EngineExtensions::SetInteractive(group, false);
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FLOAT_EQ(EngineExtensions::SetAlpha(group, 0.4f).alpha(), 0.4f);
    std::vector<Engine::CanvasGroup*> groups;
    EXPECT_TRUE(EngineExtensions::TryGetComponents(root, groups));
    EXPECT_THROW(EngineExtensions::SetAlpha(nullptr, 1), Engine::NullReferenceException);
}

TEST_F(ExtensionsTest, RectEdges) {
    Engine::GameObject* parent = Engine::GameObject::Create("canvas");
    auto* rect = Engine::GameObject::Create("panel")->AddComponent<Engine::RectTransform>();
    // An offset set beforehand, so the zero local position below shows that StretchToParent clears
    // it.
    rect->transform().SetPosition({3, 4, 5});
    RectTransformExtensions::StretchToParent(*rect, &parent->transform());
    EXPECT_EQ(&rect->transform().parent()->gameObject(), parent);
    EXPECT_TRUE(rect->transform().localPosition() == Vector3::zero);
    EXPECT_TRUE(rect->anchorMax().Equals({1, 1}));
    RectTransformExtensions::SetInset(*rect, 8);
    EXPECT_FLOAT_EQ(RectTransformExtensions::GetLeft(*rect), 8);
    EXPECT_FLOAT_EQ(RectTransformExtensions::GetRight(*rect), 8);
    // Moves one edge alone: the bottom must keep the inset of 8 set before.
    RectTransformExtensions::SetTop(*rect, 20);
    EXPECT_FLOAT_EQ(RectTransformExtensions::GetTop(*rect), 20);
    EXPECT_FLOAT_EQ(RectTransformExtensions::GetBottom(*rect), 8);
    RectTransformExtensions::SetWidth(*rect, 50);
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, 50);
}

TEST(ScreenEdgeDetector, BandsAlongTheEdges) {
    const Vector2 window{800, 600};
    const Vector2 border{20, 10};
    struct Case {
        Vector2 pointer;
        bool insideOnly;
        Vector2 expected;
    };
    // With a border of (20, 10) the bands are x below 20 or above 780 and y below 10 or above 590.
    // The limit itself is outside the band: 20 gives 0 and 19 gives -1. With insideOnly a pointer
    // on or beyond the window's edge gives nothing, so x = 0 and x = 800 both yield zero.
    const Case cases[] = {
        {{400, 300}, false, {0, 0}}, {{20, 300}, false, {0, 0}},  {{19, 300}, false, {-1, 0}},
        {{0, 300}, true, {0, 0}},    {{-5, 300}, false, {-1, 0}}, {{-5, 300}, true, {0, 0}},
        {{790, 595}, false, {1, 1}}, {{5, 5}, true, {-1, -1}},    {{800, 300}, true, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer.ToString());
        // Starts at a value no case expects, to show that the output is overwritten even when the
        // call returns false.
        Vector2 direction{9, 9};
        EXPECT_EQ(ScreenEdgeDetector::TryGetEdgeDirection(c.pointer, border, c.insideOnly, window, direction),
                  !(c.expected == Vector2::zero));
        EXPECT_TRUE(direction.Equals(c.expected));
    }
    Vector2 direction;
    // x = 400 is below 500 and also above 800 - 500 = 300, so it lies in both bands and -1 and +1
    // add up to 0.
    ScreenEdgeDetector::TryGetEdgeDirection({400, 300}, {500, 10}, false, window, direction);
    EXPECT_TRUE(direction.Equals({0, 0})) << "a window narrower than two bands cancels out";
}

TEST(ScreenUtility, IndexOfTheCurrentResolution) {
    const std::vector<Engine::Resolution> list{{1280, 720, 60}, {1920, 1080, 60}, {1920, 1080, 144}};
    int index = 7;
    EXPECT_TRUE(ScreenUtility::FindResolution(list, {1920, 1080, 144}, index));
    EXPECT_EQ(index, 2);
    // Refresh rates match in whole hertz: a 59.94 Hz mode is the 60 Hz entry, 143.5 Hz is not 143.
    EXPECT_TRUE(ScreenUtility::FindResolution(list, {1920, 1080, {60000, 1001}}, index));
    EXPECT_EQ(index, 1);
    // Here the fractional rates are in the list rather than in the request, so both sides must be
    // rounded: 59.94 becomes 60 and 143.5 becomes 144.
    const std::vector<Engine::Resolution> exact{{1920, 1080, {60000, 1001}}, {1920, 1080, {143500, 1000}}};
    EXPECT_TRUE(ScreenUtility::FindResolution(exact, {1920, 1080, 60}, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(ScreenUtility::FindResolution(exact, {1920, 1080, 144}, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(ScreenUtility::FindResolution(exact, {1920, 1080, 143}, index));
    const std::vector<Engine::Resolution> none{{1, 1, 1}};
    // The two overloads differ when nothing matches: the one taking a vector leaves index 0, the
    // one taking a span leaves -1. Callers must go by the return value, since 0 is also a valid
    // index.
    EXPECT_FALSE(ScreenUtility::TryGetCurrentResolutionIndex(none, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(ScreenUtility::TryGetCurrentResolutionIndex(std::span<const Engine::Resolution>(none), index));
    EXPECT_EQ(index, -1);
}

TEST_F(ExtensionsTest, UtilTextClipboardAndChildren) {
    EXPECT_EQ(Util::Truncate(std::string("harbour"), 7), "harbour");
    EXPECT_EQ(Util::Truncate(std::string("harbour"), 4), "harb...");
    // The limit counts characters, not bytes: ü takes two bytes in UTF-8 and must not be cut in
    // half. The dots come on top of the limit.
    EXPECT_EQ(Util::Truncate(std::string("Zürich"), 2), "Zü...");
    EXPECT_EQ(Util::Truncate(std::nullopt, 3), std::nullopt);
    Util::CopyToClipboard("seed 42");
    EXPECT_EQ(Engine::Clipboard::GetText(), "seed 42");

    Engine::GameObject* parent = Engine::GameObject::Create("props");
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject::Create("prop", &parent->transform());
    }
    Engine::Random::InitState(3);
    Util::ActivateRandomChild(parent->transform());
    Engine::RandomGenerator expected(3);
    // Repeats the helper's draw from the same seed to learn which child it must have left active.
    // The other three must be off.
    const int pick = expected.Range(0, 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(parent->transform().GetChild(i).gameObject().activeSelf(), static_cast<int>(i) == pick);
    }
    Engine::GameObject* empty = Engine::GameObject::Create("empty");
    const auto state = Engine::Random::state();
    // Without children nothing is drawn, so the random sequence of later code does not shift.
    // GetRandomChild has nothing to return in that case and throws.
    Util::ActivateRandomChild(empty->transform());
    EXPECT_EQ(Engine::Random::state(), state);
    EXPECT_THROW((void)Util::GetRandomChild(empty->transform()), Engine::ArgumentOutOfRangeException);
    Util::SetLocalY(Util::SetLocalX(parent->transform(), 2), 3);
    EXPECT_TRUE(parent->transform().localPosition() == Vector3(2, 3, 0));
}

TEST(Util, CropToAspectCutsTheCentre) {
    auto wide = std::make_shared<Engine::Texture2D>(1920, 1080);
    // A square cut from 1920 by 1080 starts at column (1920 - 1080) / 2 = 420. Red marks the first
    // column kept and green the last one dropped, so an offset that is one too small would show
    // green at (0, 0).
    wide->SetPixel(420, 0, Color::red);
    wide->SetPixel(419, 0, Color::green);
    auto square = Util::CropToAspect(wide, 1.0f);
    ASSERT_NE(square, wide);
    EXPECT_EQ(square->width(), 1080);
    EXPECT_EQ(square->height(), 1080);
    EXPECT_TRUE(square->GetPixel(0, 0) == Color::red);
    EXPECT_EQ(wide->width(), 1920) << "the source is left as it was";
    // The shape already fits, so the same texture comes back without a copy.
    EXPECT_EQ(Util::CropToAspect(wide, AspectRatio{16, 9}), wide);
    // The target is wider than the source, so the height is cut instead: 100 / 2 = 50.
    auto tall = Util::CropToAspect(std::make_shared<Engine::Texture2D>(100, 100), 2.0f);
    EXPECT_EQ(tall->height(), 50);
    const auto sprite = Util::CreateSprite(wide);
    EXPECT_TRUE(sprite->pivot().Equals({0, 0}));
    EXPECT_FLOAT_EQ(sprite->rect().width, 1920);
}

} // namespace
} // namespace Ostran::Core
