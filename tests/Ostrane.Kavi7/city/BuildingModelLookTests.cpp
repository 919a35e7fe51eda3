#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/Prefabs/CityPrefabs.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"

using namespace Ostrane::Kavi7;
using Engine::PrimitiveType;
using Engine::Vector3;

namespace {

constexpr int Side = 160;

struct Piece {
    PrimitiveType shape;
    Vector3 position;
    Vector3 scale;
    const char* colour;
};

// A shipped building model seen for real from the front at a slant, lit from the side, turned and
// shrunk so that its whole height fills the view.
class BuildingModelLook : public Engine::GlFixture {
protected:
    void SetUp() override {
        Open(Side, Side);
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::RenderSettings::Reset();
        (void)Assets::RegisterCityPrefabs();
        Engine::GameObject* eye = Engine::GameObject::Create("Camera");
        eye->transform().SetPositionAndRotation({0.f, 1.2f, -1.6f}, Engine::Quaternion::Euler(30.f, 0.f, 0.f));
        camera = eye->AddComponent<Engine::Camera>();
        camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Engine::Color::black);
        Engine::GameObject* sun = Engine::GameObject::Create("Sun");
        sun->transform().SetRotation(Engine::Quaternion::Euler(35.f, 60.f, 0.f));
        sun->AddComponent<Engine::Light>()->SetType(Engine::LightType::Directional);
    }
    void TearDown() override {
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::RenderSettings::Reset();
        GlFixture::TearDown();
    }

    static std::vector<std::uint8_t> Frame() {
        Engine::RenderSystem::RenderFrame();
        return Engine::Graphics::ReadPixels(0, 0, Side, Side);
    }

    static void Pose(Engine::GameObject& root, float height) {
        root.transform().SetPositionAndRotation({0.f, 0.f, 0.f}, Engine::Quaternion::Euler(0.f, 30.f, 0.f));
        root.transform().SetLocalScale(Vector3::one * (1.f / height));
    }

    // The model as its prefab makes it, with its windows and rooftop put away: what is left are the
    // pieces of its body.
    static Engine::GameObject& Shipped(const std::string& id, float height) {
        const auto prefab = Engine::Resources::Load<Engine::Prefab>("City/" + id);
        Engine::GameObject& root = *Engine::Instantiate(*prefab);
        for (std::size_t i = 0; i < root.transform().childCount(); ++i) {
            root.transform().GetChild(i).gameObject().SetActive(false);
        }
        Pose(root, height);
        return root;
    }

    // The same body made one object per piece.
    Engine::GameObject& PieceByPiece(const std::vector<Piece>& pieces, float height) {
        Engine::GameObject& root = *Engine::GameObject::Create("Piece by piece");
        for (const Piece& piece : pieces) {
            Engine::GameObject* child = Engine::GameObject::Create("Piece", &root.transform());
            child->transform().SetLocalPosition(piece.position);
            child->transform().SetLocalScale(piece.scale);
            child->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Primitives::Shared(piece.shape));
            child->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(Coloured(piece.colour));
        }
        Pose(root, height);
        return root;
    }

    Engine::Material* Coloured(const char* html) {
        Engine::Color color;
        EXPECT_TRUE(Engine::ColorUtility::TryParseHtmlString(html, color));
        auto& material = materials.emplace_back(std::make_unique<Engine::Material>(Engine::Shader::Find("Lit")));
        material->SetColor("_Color", color);
        return material.get();
    }

    Engine::Camera* camera = nullptr;
    std::vector<std::unique_ptr<Engine::Material>> materials;
};

} // namespace

// Drawing a building model's pieces as one mesh on its root must not change a pixel the player sees:
// the pictures match but for rounding on the odd edge pixel.
TEST_F(BuildingModelLook, AModelLooksAsWhenMadePieceByPiece) {
    struct Case {
        const char* id;
        float height;              // the model's top
        std::vector<Piece> pieces; // the model's body, as the content lists it
    };
    const Case cases[] = {
        {"Buildings/cottage_small",
         1.6f,
         {{PrimitiveType::Cube, {0, 0.5f, 0}, {1.6f, 1.f, 1.4f}, "#E8D9A8"},
          {PrimitiveType::Prism, {0, 1.3f, 0}, {1.6f * 1.15f, 0.6f, 1.4f * 1.15f}, "#A0522D"}}},
        {"Buildings/mill_tower",
         4.4f,
         {{PrimitiveType::Cylinder, {0, 2, 0}, {1.2f, 2, 1.2f}, "#D8CBB0"},
          {PrimitiveType::Cube, {0, 3.2f, -0.7f}, {0.2f, 2.4f, 0.1f}, "#6B4F35"}}},
        {"Buildings/warehouse_low", 1.2f, {{PrimitiveType::Cube, {0, 0.6f, 0}, {2.6f, 1.2f, 1.8f}, "#8E9AA6"}}},
        {"Buildings/tower_top",
         7.f,
         {{PrimitiveType::Cube, {0, 3, 0}, {1.4f, 6, 1.4f}, "#3E5A70"},
          {PrimitiveType::Cylinder, {0, 6.5f, 0}, {0.1f, 0.5f, 0.1f}, "#C0C0C0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Engine::GameObject& shipped = Shipped(c.id, c.height);
        const std::vector<std::uint8_t> now = Frame();
        Engine::DestroyImmediate(&shipped);
        Engine::GameObject& before = PieceByPiece(c.pieces, c.height);
        const std::vector<std::uint8_t> then = Frame();
        Engine::DestroyImmediate(&before);
        ASSERT_EQ(now.size(), then.size());
        int lit = 0;
        int differing = 0;
        for (std::size_t p = 0; p + 3 < now.size(); p += 4) {
            lit += then[p] + then[p + 1] + then[p + 2] > 0 ? 1 : 0;
            for (std::size_t k = 0; k < 3; ++k) {
                if (std::abs(now[p + k] - then[p + k]) > 2) {
                    ++differing;
                    break;
                }
            }
        }
        EXPECT_GT(lit, Side * Side / 20) << "the model shows in the view";
        EXPECT_LE(differing, Side / 4) << "at most a few edge pixels round otherwise";
    }
}
