/*
 * Drives a component that fades a shader float in and out, stepping the tween manager by hand
 * instead of waiting for frames. ShowWith and Hide start a fade, Step moves it on, and the tests
 * then read the value, the visual child and the object's lifetime.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ShaderFloatReveal.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

using namespace Ostrane::Kavi7;
using City::ShaderFloatReveal;

namespace {

// Tweens and objects live in global registries, so both are cleared before and after each test.
class ShaderFloatRevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        parent = Engine::GameObject::Create("picker");
        Engine::GameObject* object = Engine::GameObject::Create("variant", &parent->transform());
        object->transform().SetLocalPosition({1.f, 2.f, 3.f});
        reveal = object->AddComponent<ShaderFloatReveal>();
        ShaderFloatReveal::Settings settings;
        settings.renderers.emplace_back(object->AddComponent<Engine::MeshRenderer>());
        settings.floatProperty = "_Reveal";
        settings.visual = Engine::Ref<Engine::GameObject>(Engine::GameObject::Create("visual", &object->transform()));
        reveal->SetSettings(settings);
    }
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }
    static void Step(float seconds) { Engine::TweenManager::Update(Engine::UpdateType::Normal, seconds, seconds); }

    Engine::GameObject* parent = nullptr;
    ShaderFloatReveal* reveal = nullptr;
};

} // namespace

TEST_F(ShaderFloatRevealTest, ShowingFadesInAndRunsTheCallbackAtTheEnd) {
    int done = 0;
    reveal->ShowWith(false, 0.5f, [&] { ++done; });
    // At 0 the visual is switched off as well; it is on again once the value reaches 1.
    EXPECT_EQ(reveal->Value(), 0.f);
    EXPECT_FALSE(reveal->settings().visual->activeSelf());
    Step(0.05f);
    EXPECT_EQ(done, 0);
    Step(0.1f);
    Step(0.1f);
    // The steps add up to 0.25 seconds, by which time the fade has ended.
    EXPECT_EQ(reveal->Value(), 1.f);
    EXPECT_TRUE(reveal->settings().visual->activeSelf());
    EXPECT_EQ(done, 1);

    EXPECT_TRUE(reveal->settings().renderers[0]->HasPropertyBlock());
    reveal->ShowWith(true, 1.f, [&] { ++done; });
    // With true the callback has run before ShowWith returns, with no step needed.
    EXPECT_EQ(done, 2);
}

TEST_F(ShaderFloatRevealTest, HidingLeavesTheParentWhereItStandsAndRemovesItselfOnceFaded) {
    // The component destroys itself, so the test watches it through a Ref, which turns null, and
    // not through the raw pointer.
    Engine::Ref<ShaderFloatReveal> handle(reveal);
    parent->transform().SetPosition({10.f, 0.f, 0.f});
    reveal->Hide(false, 1.f);
    EXPECT_EQ(reveal->transform().parent(), nullptr);
    // The world position survives the detaching: parent (10, 0, 0) plus local (1, 2, 3).
    EXPECT_EQ(reveal->transform().position(), (Engine::Vector3{11.f, 2.f, 3.f}));
    EXPECT_EQ(reveal->Value(), 1.f);
    Step(0.1f);
    Step(0.3f);
    Engine::Lifecycle::FlushDestroys();
    EXPECT_EQ(handle.get(), nullptr);
}
