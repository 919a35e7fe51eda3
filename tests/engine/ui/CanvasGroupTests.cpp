/*
 * Checks that a CanvasGroup keeps its alpha in range and that the static queries combine the
 * groups above an object correctly. The inheritance test builds a three-level hierarchy for each
 * table row and asks about the leaf.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

using CanvasGroupTest = UiTest;

TEST_F(CanvasGroupTest, AlphaIsClamped) {
    auto* group = GameObject::Create("group")->AddComponent<CanvasGroup>();
    // Out-of-range values are pulled to the nearer bound, not rejected.
    group->SetAlpha(1.5f);
    EXPECT_EQ(group->alpha(), 1.0f);
    group->SetAlpha(-1.0f);
    EXPECT_EQ(group->alpha(), 0.0f);
}

// outer (0.5) → middle (0.5, maybe ignoring parents) → leaf without a group.
TEST_F(CanvasGroupTest, AlphaInteractableAndBlockingInheritDownToTheFirstGroupIgnoringParents) {
    struct Case {
        bool outerInteractable, outerBlocks, middleIgnores;
        float alpha;
        bool interactable, blocks;
    };
    // Alphas multiply down the chain, 0.5 * 0.5 = 0.25. In the last row the middle group cuts off
    // the outer one, leaving 0.5 and making both outer false flags irrelevant.
    const Case cases[] = {
        {true, true, false, 0.25f, true, true},
        {false, true, false, 0.25f, false, true},
        {true, false, false, 0.25f, true, false},
        {false, false, true, 0.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outerInteractable << c.outerBlocks << c.middleIgnores);
        Lifecycle::ResetAll();
        GameObject* outer = GameObject::Create("outer");
        GameObject* middle = GameObject::Create("middle", &outer->transform());
        GameObject* leaf = GameObject::Create("leaf", &middle->transform());
        auto* outerGroup = outer->AddComponent<CanvasGroup>();
        outerGroup->SetAlpha(0.5f);
        outerGroup->SetInteractable(c.outerInteractable);
        outerGroup->SetBlocksRaycasts(c.outerBlocks);
        // Its interactable and blocking flags stay at their defaults, which must be true for the
        // first row to hold.
        auto* middleGroup = middle->AddComponent<CanvasGroup>();
        middleGroup->SetAlpha(0.5f);
        middleGroup->SetIgnoreParentGroups(c.middleIgnores);
        EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(*leaf), c.alpha);
        EXPECT_EQ(CanvasGroup::InteractableAt(*leaf), c.interactable);
        EXPECT_EQ(CanvasGroup::BlocksRaycastsAt(*leaf), c.blocks);
    }
}

} // namespace
} // namespace Engine
