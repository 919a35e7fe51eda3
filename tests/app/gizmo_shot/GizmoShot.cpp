// Shows one of the building gizmos in the real game scene and writes the frame as a PNG: builds the
// scene through the composition root, places a few buildings, points at the part of one where the
// gizmo appears (its base for the move handle, its top for the height handle, its side for rotation)
// and captures the screen. Fails when the gizmo the pointer should bring up is not the active tool, or
// when its shapes are not in the picture: a second frame with the tool hidden has to differ from the
// shot in enough pixels of the gizmo's screen rectangle.
//
//   kavi7-gizmo-shot move|height|rotate OUT.png DATA_DIR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ostrane.Kavi7/app/GameInstaller.h"
#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "Ostrane.Kavi7/camera/FixedCameraView.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/editing/BuildingCommands.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/HeightTool.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/MoveHandleTool.h"
#include "Ostrane.Kavi7/editing/PointerHoverDispatcher.h"
#include "Ostrane.Kavi7/editing/RotateToolB.h"
#include "assets/Prefabs/GameScene.h"
#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"
#include "engine/image/PngCodec.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/io/File.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/effects/ShapeRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistry.h"

namespace {

using namespace Ostrane::Kavi7;
using Engine::Vector3;

constexpr float FrameSeconds = 1.f / 30.f;
// Fewer changed pixels than this in the gizmo's rectangle and the gizmo counts as not drawn; the thinnest
// gizmo (the move handle's ring and arrows) changes a few thousand at the shot's distance.
constexpr int MinimumGizmoPixels = 400;
// A channel has to change by more than this for its pixel to count as changed (not dithering noise).
constexpr int ChannelTolerance = 24;

struct ScreenRect {
    int left = 0;
    int bottom = 0;
    int right = -1; // inclusive; right < left when nothing is on screen
    int top = -1;
};

void Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Engine::FrameLoop::Tick(FrameSeconds);
    }
}

void UnloadScenes() {
    for (Engine::Scene* loaded : Engine::SceneRegistry::LoadedScenes()) {
        Engine::SceneRegistry::UnloadScene(*loaded);
    }
    Engine::Lifecycle::FlushDestroys();
}

std::shared_ptr<City::BuildingRecord> Place(Engine::DiContainer& scene, City::WorldGrid& grid, Vector3 cell,
                                            float height) {
    City::SelectorChoice choice = grid.CreateSelectorById(Engine::Guid::NewGuid(), "meadow", "");
    auto record = std::make_shared<City::BuildingRecord>(cell, Engine::Quaternion::identity, std::move(choice.selector),
                                                         choice.definitionId);
    record->heightValue = height;
    scene.Resolve<Editing::CommandHistory>().Execute(
        scene.Resolve<Editing::PlaceBuildingCommand::Factory>().Create(record));
    return record;
}

// Where on the building the pointer goes for the gizmo: a share of its height, on the side the camera sees.
Vector3 OnBuilding(City::WorldGrid& grid, const City::BuildingRecord& record, float share) {
    const auto* building = grid.FindBuilding(record.id);
    const Engine::Bounds box = building->GetComponent<City::MeshBoundsHelper>()->GetColliderBounds();
    return {box.center.x, box.min().y + box.size().y * share, box.min().z + 0.01f};
}

// The screen rectangle (pixels from the bottom left) round the shapes the tool draws, within the screen.
ScreenRect GizmoRegion(const Engine::Camera& camera, const Engine::GameObject& tool, int width, int height) {
    float left = static_cast<float>(width);
    float bottom = static_cast<float>(height);
    float right = 0.f;
    float top = 0.f;
    for (const Engine::ShapeRenderer* shape : tool.GetComponentsInChildren<Engine::ShapeRenderer>()) {
        const Engine::Bounds box = shape->bounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 world{(corner & 1) != 0 ? box.max().x : box.min().x,
                                (corner & 2) != 0 ? box.max().y : box.min().y,
                                (corner & 4) != 0 ? box.max().z : box.min().z};
            const Vector3 screen = camera.WorldToScreenPoint(world);
            left = std::min(left, screen.x);
            bottom = std::min(bottom, screen.y);
            right = std::max(right, screen.x);
            top = std::max(top, screen.y);
        }
    }
    return {std::max(0, static_cast<int>(left)), std::max(0, static_cast<int>(bottom)),
            std::min(width - 1, static_cast<int>(right)), std::min(height - 1, static_cast<int>(top))};
}

Engine::DecodedImage ReadPng(const std::string& path) {
    const std::vector<std::uint8_t> bytes = Engine::File::ReadAllBytes(path);
    return Engine::PngCodec::Decode(bytes, path);
}

// How many pixels of the rectangle differ between the two pictures (RGBA, rows bottom-up as the screen).
int ChangedPixels(const Engine::DecodedImage& shot, const Engine::DecodedImage& bare, const ScreenRect& region) {
    if (shot.width != bare.width || shot.height != bare.height || shot.channels != 4 || bare.channels != 4) {
        return 0;
    }
    int changed = 0;
    for (int y = region.bottom; y <= region.top; ++y) {
        for (int x = region.left; x <= region.right; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(x)) * 4;
            for (std::size_t channel = 0; channel < 3; ++channel) {
                if (std::abs(int{shot.pixels[at + channel]} - int{bare.pixels[at + channel]}) > ChannelTolerance) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return changed;
}

// Takes the same frame again with the tool hidden and checks that the gizmo changed its rectangle.
bool GizmoInPicture(std::string_view gizmo, const Engine::Camera& camera, Engine::GameObject& tool,
                    const std::string& shot, const std::string& bare) {
    Engine::ScreenCapture::CaptureScreenshot(bare);
    tool.SetActive(false);
    Frames(1);
    (void)Engine::ScreenCapture::ProcessPending();
    const Engine::DecodedImage withGizmo = ReadPng(shot);
    const Engine::DecodedImage withoutGizmo = ReadPng(bare);
    tool.SetActive(true);
    const ScreenRect region = GizmoRegion(camera, tool, withGizmo.width, withGizmo.height);
    const int changed = ChangedPixels(withGizmo, withoutGizmo, region);
    const std::string where = "in [" + std::to_string(region.left) + ".." + std::to_string(region.right) + "] x [" +
                              std::to_string(region.bottom) + ".." + std::to_string(region.top) + "]";
    if (changed < MinimumGizmoPixels) {
        Engine::Debug::LogError("gizmo-shot: the " + std::string(gizmo) + " gizmo is not in the picture: " +
                                std::to_string(changed) + " pixels changed " + where);
        return false;
    }
    Engine::Debug::Log("gizmo-shot: the " + std::string(gizmo) + " gizmo changed " + std::to_string(changed) +
                       " pixels " + where);
    return true;
}

int Shoot(std::string_view gizmo, const std::string& out, const std::string& bare) {
    Assets::GameScene scene = Assets::BuildGameScene();
    Frames(3);
    Engine::DiContainer& container = scene.context->container();
    City::WorldGrid& grid = *scene.grid;
    const auto target = Place(container, grid, {11, 0, 11}, 2.5f);
    (void)Place(container, grid, {8, 0, 13}, 1.f);
    (void)Place(container, grid, {14, 0, 9}, 4.f);
    (void)Place(container, grid, {13, 0, 14}, 0.f);
    // Close enough that the gizmo reads: the view frames the few buildings, not the whole map.
    scene.camera->GetComponent<Camera::FixedCameraView>()->Frame(Engine::Bounds({11, 1, 11}, {5, 2, 5}));
    Frames(10);

    const float share = gizmo == "move" ? 0.08f : gizmo == "height" ? 0.995f : 0.6f;
    const Vector3 screen = scene.camera->WorldToScreenPoint(OnBuilding(grid, *target, share));
    Engine::VirtualInput::MoveMouseTo({screen.x, screen.y});
    Frames(20);

    auto* dispatcher = dynamic_cast<Editing::PointerHoverDispatcher*>(scene.controller->ActiveTool());
    Editing::IHoverTarget* tool = dispatcher != nullptr ? dispatcher->CurrentTool() : nullptr;
    const bool shown = gizmo == "move"     ? dynamic_cast<Editing::MoveHandleTool*>(tool) != nullptr
                       : gizmo == "height" ? dynamic_cast<Editing::HeightTool*>(tool) != nullptr
                                           : dynamic_cast<Editing::RotateToolB*>(tool) != nullptr;
    Engine::ScreenCapture::CaptureScreenshot(out);
    Frames(1);
    const bool written = Engine::ScreenCapture::ProcessPending() > 0 || std::filesystem::exists(out);
    auto* behaviour = dynamic_cast<Engine::Behaviour*>(tool);
    const bool drawn = shown && written && behaviour != nullptr &&
                       GizmoInPicture(gizmo, *scene.camera, behaviour->gameObject(), out, bare);
    // The scene goes while its materials (kept by `scene`) are still there.
    UnloadScenes();
    if (!shown) {
        Engine::Debug::LogError("gizmo-shot: the pointer over the building did not bring up the " + std::string(gizmo) +
                                " gizmo");
    }
    return shown && written && drawn ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() != 3 || (args[0] != "move" && args[0] != "height" && args[0] != "rotate")) {
        std::fputs("usage: kavi7-gizmo-shot move|height|rotate OUT.png DATA_DIR\n", stderr);
        return 2;
    }
    std::filesystem::create_directories(std::string(args[2]));
    Engine::Application::SetPersistentDataPath(std::string(args[2]));
    int result = 1;
    {
        std::unique_ptr<Engine::Window> window = Engine::Window::Create({});
        const std::unique_ptr<Engine::RenderDevice> device = Engine::RenderDevice::Boot(Engine::RenderBackend::OpenGL);
        Engine::InputHooks input = Engine::InputSystem::Install(window.get());
        Engine::RenderHooks rendering = Engine::RenderSystem::Install(true);
        App::GameConfig config;
        config.editing = Editing::EditingServicesConfig{};
        Engine::ProjectContext::RegisterInstaller(std::make_unique<App::GameInstaller>(std::move(config)));
        (void)Engine::ProjectContext::Instance();
        try {
            result = Shoot(args[0], std::string(args[1]), std::string(args[2]) + "/without-gizmo.png");
        } catch (const std::exception& error) {
            Engine::Debug::LogException(error);
        }
        UnloadScenes();
        Engine::ProjectContext::Reset();
        Engine::Lifecycle::ResetAll();
    }
    return result;
}
