#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ComponentsOfType.h"
#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "tests/Ostrane.Kavi7/fakes/RecordingChildren.h"

using namespace Ostrane::Kavi7;

namespace {

class ComponentsOfTypeTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Lifecycle::ResetAll(); }
    void TearDown() override { Engine::Lifecycle::ResetAll(); }
};

template <class T>
void ExpectAsGetComponents(const Engine::GameObject& object) {
    // The second pass reads what the first one learnt of each type.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::vector<T*> expected = object.GetComponents<T>();
        EXPECT_EQ(City::ComponentsOfType<T>(object.GetComponents<Engine::Component>()), expected);
        const std::vector<Engine::Ref<T>> handles =
            City::ComponentRefsOfType<T>(object.GetComponents<Engine::Component>());
        std::vector<T*> held;
        for (const Engine::Ref<T>& handle : handles) {
            held.push_back(handle.get());
        }
        EXPECT_EQ(held, expected);
        EXPECT_EQ(City::FirstComponentOfType<T>(object), object.GetComponent<T>());
    }
}

} // namespace

// Several types, some twice, some matching one type asked for and not another: each answer lists what
// GetComponents lists, in its order, however often the same types come by.
TEST_F(ComponentsOfTypeTest, ListsWhatGetComponentsListsForEachTypeAskedFor) {
    Engine::GameObject* object = Engine::GameObject::Create("mixed");
    object->AddComponent<Fakes::RecordingBuildingChild>();
    object->AddComponent<Engine::BoxCollider>();
    object->AddComponent<Engine::MeshCollider>();
    object->AddComponent<Fakes::RecordingBuildingChild>();
    object->AddComponent<Engine::BoxCollider>();
    Engine::GameObject* bare = Engine::GameObject::Create("bare");

    ExpectAsGetComponents<Engine::Collider>(*object);
    ExpectAsGetComponents<City::IBuildingChild>(*object);
    ExpectAsGetComponents<Engine::BoxCollider>(*object);
    ExpectAsGetComponents<Engine::Collider>(*bare);
    EXPECT_EQ(City::ComponentsOfType<Engine::Collider>(object->GetComponents<Engine::Component>()).size(), 3u);
}

// A handle follows the component it was found on: once the component goes, it is null, and the
// others stay.
TEST_F(ComponentsOfTypeTest, HandlesGoNullWithTheirComponent) {
    Engine::GameObject* object = Engine::GameObject::Create("children");
    object->AddComponent<Engine::BoxCollider>();
    auto* first = object->AddComponent<Fakes::RecordingBuildingChild>();
    auto* second = object->AddComponent<Fakes::RecordingBuildingChild>();
    const std::vector<Engine::Ref<City::IBuildingChild>> handles =
        City::ComponentRefsOfType<City::IBuildingChild>(object->GetComponents<Engine::Component>());
    ASSERT_EQ(handles.size(), 2u);
    Engine::DestroyImmediate(first);
    EXPECT_EQ(handles[0].get(), nullptr);
    EXPECT_EQ(handles[1].get(), static_cast<City::IBuildingChild*>(second));
}
