#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

TEST(RectTransform, OffsetsMoveOneCornerAndKeepTheOther) {
    Lifecycle::ResetAll();
    auto* rect = GameObject::Create("panel")->AddComponent<RectTransform>();
    rect->SetPivot({0.25f, 0.5f});
    rect->SetSizeDelta({200, 100});
    rect->SetAnchoredPosition({10, 20});
    EXPECT_TRUE(rect->offsetMin().Equals({-40, -30}));
    EXPECT_TRUE(rect->offsetMax().Equals({160, 70}));
    rect->SetOffsetMin({0, 0});
    EXPECT_TRUE(rect->offsetMax().Equals({160, 70}));
    EXPECT_TRUE(rect->offsetMin().Equals({0, 0}));
    EXPECT_TRUE(rect->sizeDelta().Equals({160, 70}));
    rect->SetOffsetMax({-5, -5});
    EXPECT_TRUE(rect->offsetMin().Equals({0, 0}));
    EXPECT_TRUE(rect->sizeDelta().Equals({-5, -5}));
    Lifecycle::ResetAll();
}

TEST(CanvasGroup, AlphaIsClamped) {
    Lifecycle::ResetAll();
    auto* group = GameObject::Create("group")->AddComponent<CanvasGroup>();
    group->SetAlpha(1.5f);
    EXPECT_EQ(group->alpha(), 1.0f);
    group->SetAlpha(-1.0f);
    EXPECT_EQ(group->alpha(), 0.0f);
    Lifecycle::ResetAll();
}

} // namespace
} // namespace Engine
