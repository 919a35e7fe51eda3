/*
 * Runs building tools against real building components while the city, windows, save and sound
 * around them are replaced by recorders. A test spawns a building, aims the pointer through the
 * camera, presses the button and runs frames; the resulting commands come out of the container,
 * reach the city editor, and there both write a log line and change the building. The editor knows
 * just the buildings and parts listed in it, so these must be registered before a command names
 * them. Fixture members are shared by reference between services, which makes their order of
 * declaration matter.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/app/PlayStatistics.h"
#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/EditingInstaller.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "Ostrane.Kavi7/editing/InteractionController.h"
#include "Ostrane.Kavi7/editing/ToolServices.h"
#include "engine/di/DiContainer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingRoot.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeCityWorld.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Fakes {

// A window stack whose pointer the test puts where it likes (screen pixels).
class PointerWindowStack final : public Editing::IWindowStack {
public:
    void Push(Ostran::Core::IInteractable*) override {}
    void Clear() override {}
    Engine::Vector2 GetPointerPosition() const override { return pointer; }
    // No event system exists in these tests, so callers get null, and no window ever counts as
    // open.
    Engine::EventSystem* GetEventSystem() override { return nullptr; }
    bool IsAnyWindowOpen() override { return false; }
    Engine::Vector2 pointer;
};

class RecordingCuePlayer final : public App::IAudioCuePlayer {
public:
    // Copies the name, since the view passed in need not outlive the call; repeats are kept, in
    // the order played.
    void PlayOneShot(std::string_view cue) override { played.emplace_back(cue); }
    void SetTrack(Engine::Object*) override {}
    std::vector<std::string> played;
};

// The city edits the building tools make, carried out on the rig's buildings (found by record id) and
// logged: "move(x,z)", "rotate(a)", "height(h)".
class RigCityEditor final : public Editing::ICityEditor {
public:
    bool IsAvailable() const override { return true; }
    void SpawnPart(const std::shared_ptr<City::PlacedItemRecord>&, bool) override {}
    void RemovePart(const std::shared_ptr<City::PlacedItemRecord>&, bool) override {}
    void SpawnBuilding(const std::shared_ptr<City::BuildingRecord>& record, const Editing::PartRecords*,
                       bool) override {
        // Logged with all three coordinates, but no building is created; the same goes for
        // removal, which leaves `buildings` as it was.
        log.push_back("spawn(" + Text(record->position.x) + "," + Text(record->position.y) + "," +
                      Text(record->position.z) + ")");
    }
    void RemoveBuilding(const std::shared_ptr<City::BuildingRecord>&, const Editing::PartRecords*) override {
        log.push_back("remove");
    }
    Editing::PartRecords GetPartRecordsOfBuilding(const Engine::Guid&) const override { return {}; }
    void SetBuildingHeight(const Engine::Guid& id, float value, bool instant) override {
        // The log line is written before the lookup, so an edit with an unknown id is still
        // recorded although Find then throws. Rotating and moving do the same.
        log.push_back("height(" + Text(value) + ")");
        Find(id).GetComponent<City::HeightController>()->SetValue(value, instant);
    }
    void RotateBuilding(const Engine::Guid& id, float degrees) override {
        log.push_back("rotate(" + Text(degrees) + ")");
        // Goes through the bounds probe, so the building must carry one, as those made by
        // AddBuildingRoot do.
        Find(id).GetComponent<City::BoundsProbe>()->SetAngle(degrees);
    }
    void MoveBuilding(const Engine::Guid& id, Engine::Vector3 p) override {
        // The height of the target is left out of the text, though the probe receives the whole
        // point.
        log.push_back("move(" + Text(p.x) + "," + Text(p.z) + ")");
        Find(id).GetComponent<City::PlacementProbe>()->MoveTo(p);
    }
    bool AffectCellsAroundPoints(std::span<const Engine::Vector3>, float, float) override { return false; }
    bool AffectCellsAroundPointsAlt(std::span<const Engine::Vector3>, float, float) override { return false; }
    void ApplyEffectAtPositions(const Engine::Guid&, std::span<const Engine::Vector3>, float, float) override {}
    void ApplyEffectAtPositionsAlt(const Engine::Guid&, std::span<const Engine::Vector3>, float, float) override {}
    // Turns the rig's part through its rotate request, as the part's option component does.
    Editing::IPartOptions& GetPart(const Engine::Guid& id) override {
        // Destroyed parts read as null and are passed over. The returned object is shared by all
        // calls: asking for a second part retargets the options obtained for the first, so they
        // should be used straight away.
        for (const auto& ref : parts) {
            if (City::BuildingPart* part = ref.get(); part != nullptr && part->record()->id == id) {
                options.part = ref;
                return options;
            }
        }
        throw Engine::KeyNotFoundException("no part " + id.ToString());
    }

    // Gives a short, stable text for comparing logs: rounded to two decimals, without trailing
    // zeros. 2.5 becomes "2.500000" and then "2.5"; 10 becomes "10.000000", then "10." and "10".
    // Zeros are cut back to the point at most, so the 0 of 10 survives.
    static std::string Text(float value) {
        const float rounded = std::round(value * 100.f) / 100.f;
        std::string text = std::to_string(rounded);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
        // A tiny negative such as -0.004 rounds to minus zero and would print as "-0"; it is
        // logged as plain "0".
        return text == "-0" ? "0" : text;
    }

    std::vector<Engine::Ref<City::Building>> buildings;
    std::vector<Engine::Ref<City::BuildingPart>> parts;
    std::vector<std::string> log;

private:
    // Writes into the editor's log, so part rotations appear in sequence with the building edits.
    class PartOptions final : public Editing::IPartOptions {
    public:
        explicit PartOptions(std::vector<std::string>& log) : log(&log) {}
        bool SetRotation(float degrees) override {
            log->push_back("rotatePart(" + Text(degrees) + ")");
            // Raises the part's own event and changes nothing itself, so the part turns through
            // whatever listens to that event. `part` must have been set by GetPart.
            part.get()->RotateRequested.Invoke(degrees);
            return true;
        }
        bool ApplyMaterial(const City::MaterialEntry&, bool, float) override { return false; }
        bool ApplyChildVariant(const std::string&) override { return false; }
        bool ApplyToggle(const std::string&) override { return false; }
        bool ApplyText(const std::string&) override { return false; }
        Engine::Ref<City::BuildingPart> part;

    private:
        std::vector<std::string>* log;
    };
    // Holds a pointer to this editor's `log`, so that member has to be declared earlier and the
    // editor must not be moved elsewhere.
    PartOptions options{log};

    // Compares ids through the live building's record and skips destroyed entries. A miss throws,
    // so a command aimed at an unregistered building fails loudly and is not taken for an edit.
    City::Building& Find(const Engine::Guid& id) const {
        for (const auto& ref : buildings) {
            if (City::Building* building = ref.get(); building != nullptr && building->record()->id == id) {
                return *building;
            }
        }
        throw Engine::KeyNotFoundException("no building " + id.ToString());
    }
};

// Editing frames over real buildings: a null renderer, a camera, an interaction controller whose
// primary action is the left mouse button, the editing scene's command factories over a city editor
// that changes the rig's buildings, a pointer the test places, cues and the first-use signals.
class BuildingToolTest : public EditingInputTest {
protected:
    void SetUp() override {
        EditingInputTest::SetUp();
        // The hook may reset the scenes, so it runs before the camera and the controller exist;
        // later it would destroy them.
        BeforeEditing();
        Engine::TweenManager::Clear();
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        Engine::GameObject& cameraObject = *Engine::GameObject::Create("Camera");
        camera = cameraObject.AddComponent<Engine::Camera>();
        // Each signal type is declared before the subscriptions below, and before any tool can
        // fire it.
        signals.DeclareSignal<App::MoveToolHintSignal>();
        signals.DeclareSignal<App::HeightToolHintSignal>();
        signals.DeclareSignal<App::RotateToolHintSignal>();
        signals.DeclareSignal<App::PlacementHintSignal>();
        (void)signals.Subscribe<App::MoveToolHintSignal>([this] { ++fired.moved; });
        (void)signals.Subscribe<App::HeightToolHintSignal>([this] { ++fired.raised; });
        (void)signals.Subscribe<App::RotateToolHintSignal>([this] { ++fired.rotated; });
        (void)signals.Subscribe<App::PlacementHintSignal>([this] { ++fired.placed; });

        // The instances the editing bindings depend on go in first; the history can be resolved
        // once the bindings are installed and the container has started.
        container.BindInstance<App::ISaveService>(save);
        container.BindInstance<App::IStatsTracker>(stats);
        container.BindInstance<Editing::ICityEditor>(city);
        Editing::InstallEditingBindings(container);
        container.Start();
        history = &container.Resolve<Editing::CommandHistory>();

        Engine::GameObject& owner = *Engine::GameObject::Create("Editing");
        // Kept inactive while the controller is added and wired, so its enabling code does not run
        // before the references and services are in place. Activating it further down then finds
        // everything set.
        owner.SetActive(false);
        controller = owner.AddComponent<Editing::InteractionController>();
        controller->references.primaryAction = Engine::InputActionReference(&Button("<Mouse>/leftButton"));
        controller->references.idleTool = &idle;
        controller->Setup(Editing::InteractionServices{nullptr, nullptr, nullptr, &windows, history,
                                                       Engine::Ref<Engine::Camera>(camera)});
        owner.SetActive(true);
        controller->Initialize();
        // One frame passes before the test body, so start-up work is already done when the first
        // input arrives.
        Frame();
    }
    // Takes things down in reverse: tweens before the objects they drive, and scene objects before
    // the render device they may still use.
    void TearDown() override {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
        device.reset();
        EditingInputTest::TearDown();
    }

    // For rigs whose own set-up resets the scenes: runs before the camera and controller are made.
    virtual void BeforeEditing() {}

    // Built anew on each call from the fixture's members, so it can be used once SetUp has made
    // the controller and the camera.
    [[nodiscard]] Editing::ToolServices Services() {
        return {Engine::Ref<Editing::InteractionController>(controller), &windows, Engine::Ref<Engine::Camera>(camera),
                &cues, &signals};
    }

    // A building at `at` whose level models put its top at heights 2 (level 0) and 6 (level 1), with
    // both probes; its height starts at `height`.
    City::Building& SpawnBuilding(Engine::Vector3 at, float height = 2.f) {
        // The order of the names in the selector decides the levels: "low" is level 0 and "high"
        // is level 1. Registering them again for a second building uses the same names and
        // heights.
        RegisterModel("low", 2.f);
        RegisterModel("high", 6.f);
        auto record = std::make_shared<City::BuildingRecord>(at, Engine::Quaternion::identity,
                                                             FakeCityWorld::SelectorFor({"low", "high"}), "style");
        City::Building& building = *world.SpawnBuilding(Root(), std::move(record), true);
        // Set instantly, so no tween is running when the test begins; a height of 2 matches the
        // top of level 0.
        building.GetComponent<City::HeightController>()->SetValue(height, true);
        // Without this entry the editor's Find would throw for every edit of the building.
        city.buildings.emplace_back(&building);
        return building;
    }

    // Where the camera sees a world point.
    void PointAt(Engine::Vector3 world) {
        // The tools get their aim as screen pixels, so the world point goes through the real
        // camera and the depth is dropped. Moving the camera afterwards makes the stored pointer
        // stale.
        const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
        windows.pointer = {screen.x, screen.y};
    }

    // Changes the virtual button alone; the controller notices with the next frame.
    static void Press() { Engine::VirtualInput::Press(Engine::MouseButtonId::Left); }
    static void Release() { Engine::VirtualInput::Release(Engine::MouseButtonId::Left); }

    // How often each first-use signal fired.
    struct Fired {
        int moved = 0;
        int raised = 0;
        int rotated = 0;
        int placed = 0;
    };

    std::unique_ptr<Engine::RenderDevice> device;
    Engine::Camera* camera = nullptr;
    FakeTool idle{"idle"};
    PointerWindowStack windows;
    RecordingCuePlayer cues;
    Engine::SignalBus signals;
    // Declared before `stats`, which is constructed on this service's profile.
    FakeSaveService save;
    App::PlayStatistics stats{save.profile};
    RigCityEditor city;
    // Declared after the save service, the statistics and the city bound into it, so it is
    // destroyed before them.
    Engine::DiContainer container;
    // Belongs to the container; the fixture merely keeps a pointer for the tests to inspect.
    Editing::CommandHistory* history = nullptr;
    Editing::InteractionController* controller = nullptr;
    FakeCityWorld world;
    Fired fired;

private:
    static void RegisterModel(const std::string& name, float top) {
        // `top` is captured by value because the builder runs later, when a building loads the
        // level model.
        FakeCityWorld::RegisterPrefab("Buildings/" + name, [top](Engine::GameObject& root) {
            auto* collider = root.AddComponent<Engine::MeshCollider>();
            collider->SetSharedMesh(Engine::Primitives::Shared(Engine::PrimitiveType::Cube));
            auto* details = root.AddComponent<City::PartModelDetails>();
            details->SetMeshCollider(collider);
            City::PartModelDetails::Settings settings;
            settings.topOffset = {0.f, top, 0.f};
            details->SetSettings(settings);
        });
    }
    static Engine::Prefab Root() {
        return Engine::Prefab("BuildingRoot", [](Engine::GameObject& root) { AddBuildingRoot(root); });
    }
};

} // namespace Ostrane::Kavi7::Fakes
