#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityView.h"
#include "Ostrane.Kavi7/editing/IHoverTarget.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/screens/IToolbarPointer.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace {

using namespace Ostrane::Kavi7;

// Marks the stand-in buildings, so classifying a hit costs a component lookup as with the real city.
class BenchBuilding final : public Engine::Component {};
class BenchGround final : public Engine::Component {};

class ComponentCityView final : public Editing::ICityView {
public:
    // Null yields the default kinds. Otherwise both lookups run even if the first matched, so
    // ground and building hits cost the same number of lookups.
    Editing::CityObjectKinds Classify(const Engine::GameObject* object) const override {
        Editing::CityObjectKinds kinds;
        if (object != nullptr) {
            kinds.ground = object->GetComponent<BenchGround>() != nullptr;
            kinds.building = object->GetComponent<BenchBuilding>() != nullptr;
        }
        return kinds;
    }
    void UpdateHoverHighlight(const Editing::PointerHit& hit) override { last = hit.point; }
    Engine::Vector3 last;
};

// A tool that follows the pointer, as the placement and move tools do.
class FollowTool final : public Editing::IHoverTarget {
public:
    void OnEnter(IHoverTarget*) override {}
    void OnExit(IHoverTarget*) override {}
    void OnPointer(Editing::PointerHit all, Editing::PointerHit masked) override {
        // The masked hit's rounded point wins; without a masked object the tool falls back to the
        // unrounded point of the unmasked hit.
        position = masked.object ? masked.roundedPoint : all.point;
    }
    Ostran::Core::CursorKind GetCursor() override { return Ostran::Core::CursorKind::Select; }
    bool WantsCellHighlight() override { return true; }
    Engine::Vector3 Position() override { return position; }
    bool CanRelease() override { return true; }
    Engine::Vector3 position;
};

// One frame of the editing controller with the pointer over a city of 5,000 buildings on a 140 × 140
// ground: both pointer rays, the target choice and the tool's update.
void BM_InteractionController_FrameOverFiveThousandBuildings(benchmark::State& state) {
    Engine::Lifecycle::ResetAll();
    auto device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
    auto hooks = Engine::InputSystem::Install(nullptr);
    Engine::GameObject& ground = *Engine::GameObject::Create("Ground");
    ground.AddComponent<Engine::BoxCollider>()->SetSize({140, 1, 140});
    ground.AddComponent<BenchGround>();
    // The slab is 1 thick, so a centre at -0.5 puts its top at y = 0, level with the bases of the
    // buildings.
    ground.transform().SetPosition({0, -0.5f, 0});
    for (int i = 0; i < 5000; ++i) {
        Engine::GameObject& building = *Engine::GameObject::Create("Building");
        // Rows of 71 at 2-unit spacing span x from -70 to 70: i = 72 is column 1, row 1, at (-68,
        // 1, -68). The last row holds only 30. Boxes 1.2 wide leave gaps of 0.8 between
        // neighbours.
        building.transform().SetPosition(
            {-70.0f + 2.0f * static_cast<float>(i % 71), 1.0f, -70.0f + 2.0f * static_cast<float>(i / 71)});
        building.AddComponent<Engine::BoxCollider>()->SetSize({1.2f, 2, 1.2f});
        building.AddComponent<BenchBuilding>();
    }
    Engine::GameObject& cameraObject = *Engine::GameObject::Create("Camera");
    cameraObject.transform().SetPositionAndRotation({0, 60, -60}, Engine::Quaternion::Euler(45, 0, 0));
    auto* camera = cameraObject.AddComponent<Engine::Camera>();

    FollowTool tool;
    Editing::InputReferences references;
    references.pickMask = ~0;
    // One tool fills all these slots, so the same tool work is timed whichever target is chosen.
    references.idleTool = &tool;
    references.noTargetTool = &tool;
    references.groundTool = &tool;
    references.buildingTool = &tool;
    references.partTool = &tool;
    references.mode1Tool = &tool;
    references.mode3Tool = &tool;
    references.mode4Tool = &tool;
    Screens::StandInToolbarPointer toolbar;
    ComponentCityView city;
    Fakes::FakeSaveService save;
    Editing::CommandHistory history(save);
    Engine::GameObject& owner = *Engine::GameObject::Create("Editing");
    // Kept inactive until the references and Setup are in place, so the controller does not go
    // active half configured.
    owner.SetActive(false);
    auto* controller = owner.AddComponent<Editing::InteractionController>();
    controller->references = references;
    controller->Setup({&toolbar, nullptr, &city, nullptr, &history, Engine::Ref<Engine::Camera>(camera)});
    owner.SetActive(true);
    controller->Initialize();
    // Placed once, outside the loop, so the iterations share one pointer position.
    Engine::VirtualInput::MoveMouseTo({700, 380});
    Engine::InputSystem::Update();

    for (auto _ : state) {
        controller->Update();
        benchmark::DoNotOptimize(tool.position);
    }
    // A frame that hits nothing skips the work being measured, so such a run reports an error
    // instead of a time.
    if (controller->HitAll().gameObject() == nullptr) {
        state.SkipWithError("the pointer ray hit nothing");
    }
    hooks = {};
    Engine::Lifecycle::ResetAll();
}
BENCHMARK(BM_InteractionController_FrameOverFiveThousandBuildings)->Unit(benchmark::kMicrosecond);

} // namespace
