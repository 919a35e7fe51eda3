#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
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
constexpr const char* Bloom = "#F4A6C1";
constexpr Vector3 BedSize{0.18f, 0.08f, 0.18f};
const Vector3 MarkerSpots[] = {{-0.3f, 0.f, -0.3f}, {0.3f, 0.f, -0.3f}, {-0.3f, 0.f, 0.3f}, {0.3f, 0.f, 0.3f}};

struct Piece {
    PrimitiveType shape;
    Vector3 position;
    Vector3 scale;
    const char* colour;
};

// How far each marker has grown in: hidden, half way through its show tween, shown.
const float MarkerGrowth[] = {0.f, 0.5f, 1.f, 1.f};
constexpr float RootGrowth = 0.6f; // the variant itself part way through growing in

// A shipped cell variant seen for real from above at a slant, lit from the side, with its markers
// and its root caught part way through their tweens.
class CellVariantLook : public Engine::GlFixture {
protected:
    void SetUp() override {
        Open(Side, Side);
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::RenderSettings::Reset();
        (void)Assets::RegisterCityPrefabs();
        Engine::GameObject* eye = Engine::GameObject::Create("Camera");
        eye->transform().SetPositionAndRotation({0.f, 1.1f, -1.1f}, Engine::Quaternion::Euler(45.f, 0.f, 0.f));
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

    // The variant as its prefab makes it, posed as the cell shows it.
    static Engine::GameObject& Shipped(const std::string& id) {
        const auto prefab = Engine::Resources::Load<Engine::Prefab>("City/" + id);
        Engine::GameObject& root = *Engine::Instantiate(*prefab);
        const auto& markers = root.GetComponent<City::CellVariant>()->markers();
        for (std::size_t i = 0; i < markers.size(); ++i) {
            Pose(markers[i]->gameObject(), MarkerGrowth[i]);
        }
        root.transform().SetLocalScale({1.f, RootGrowth, 1.f});
        return root;
    }

    // The same variant made one object per piece, each flower bed on a child of its marker.
    Engine::GameObject& PieceByPiece(const std::vector<Piece>& pieces) {
        Engine::GameObject& root = *Engine::GameObject::Create("Piece by piece");
        for (const Piece& piece : pieces) {
            Engine::GameObject* child = Engine::GameObject::Create("Piece", &root.transform());
            child->transform().SetLocalPosition(piece.position);
            child->transform().SetLocalScale(piece.scale);
            child->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Primitives::Shared(piece.shape));
            child->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(Coloured(piece.colour));
        }
        for (std::size_t i = 0; i < std::size(MarkerSpots); ++i) {
            Engine::GameObject* spot = Engine::GameObject::Create("Marker", &root.transform());
            spot->transform().SetLocalPosition(MarkerSpots[i]);
            Engine::GameObject* bed = Engine::GameObject::Create("Bed", &spot->transform());
            bed->transform().SetLocalScale(BedSize);
            bed->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Primitives::Shared(PrimitiveType::Sphere));
            bed->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(Coloured(Bloom));
            Pose(*spot, MarkerGrowth[i]);
        }
        root.transform().SetLocalScale({1.f, RootGrowth, 1.f});
        return root;
    }

    Engine::Material* Coloured(const char* html) {
        Engine::Color color;
        EXPECT_TRUE(Engine::ColorUtility::TryParseHtmlString(html, color));
        auto& material = materials.emplace_back(std::make_unique<Engine::Material>(Engine::Shader::Find("Lit")));
        material->SetColor("_Color", color);
        return material.get();
    }

    static void Pose(Engine::GameObject& marker, float growth) {
        marker.SetActive(growth > 0.f);
        marker.transform().SetLocalScale({1.f, growth, 1.f});
    }

    Engine::Camera* camera = nullptr;
    std::vector<std::unique_ptr<Engine::Material>> materials;
};

} // namespace

// Making a variant's ground one mesh and its beds meshes at their size must not change a pixel the
// player sees, lit and mid-tween: the pictures match but for rounding on the odd edge pixel.
TEST_F(CellVariantLook, AVariantLooksAsWhenMadePieceByPiece) {
    struct Case {
        const char* id;
        std::vector<Piece> pieces; // the variant's ground, as the content lists it
    };
    const Case cases[] = {
        {"Cells/meadow_grass", {{PrimitiveType::Cube, {0, -0.05f, 0}, {1, 0.1f, 1}, "#7BB661"}}},
        {"Cells/meadow_flowers",
         {{PrimitiveType::Cube, {0, -0.05f, 0}, {1, 0.1f, 1}, "#86C06A"},
          {PrimitiveType::Sphere, {0.2f, 0.05f, 0.25f}, {0.12f, 0.12f, 0.12f}, "#F2C14E"},
          {PrimitiveType::Sphere, {-0.3f, 0.05f, -0.1f}, {0.1f, 0.1f, 0.1f}, "#E76F51"}}},
        {"Cells/meadow_path",
         {{PrimitiveType::Cube, {0, -0.05f, 0}, {1, 0.1f, 1}, "#7BB661"},
          {PrimitiveType::Cube, {0, 0.005f, 0}, {0.35f, 0.01f, 1}, "#C8B68A"}}},
        {"Cells/harbour_water", {{PrimitiveType::Cube, {0, -0.15f, 0}, {1, 0.1f, 1}, "#3E6E8E"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Engine::GameObject& shipped = Shipped(c.id);
        const std::vector<std::uint8_t> now = Frame();
        Engine::DestroyImmediate(&shipped);
        Engine::GameObject& before = PieceByPiece(c.pieces);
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
        EXPECT_GT(lit, Side * Side / 5) << "the variant fills the view";
        EXPECT_LE(differing, Side / 4) << "at most a few edge pixels round otherwise";
    }
}
