#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/ModelLook.h"

using namespace Ostrane::Kavi7;
using Engine::PrimitiveType;
using Engine::Vector3;
using Fakes::ModelPiece;

namespace {

constexpr const char* Bloom = "#F4A6C1";
constexpr Vector3 BedSize{0.18f, 0.08f, 0.18f};
const Vector3 MarkerSpots[] = {{-0.3f, 0.f, -0.3f}, {0.3f, 0.f, -0.3f}, {-0.3f, 0.f, 0.3f}, {0.3f, 0.f, 0.3f}};

// How far each marker has grown in: hidden, half way through its show tween, shown.
const float MarkerGrowth[] = {0.f, 0.5f, 1.f, 1.f};
constexpr float RootGrowth = 0.6f; // the variant itself part way through growing in

// A shipped cell variant seen for real from above at a slant, lit from the side, with its markers
// and its root caught part way through their tweens.
class CellVariantLook : public Fakes::ModelLook {
protected:
    CellVariantLook() : ModelLook({0.f, 1.1f, -1.1f}, 45.f) {}

    // The variant as its prefab makes it, posed as the cell shows it.
    static Engine::GameObject& Shipped(const std::string& id) {
        const auto prefab = Engine::Resources::Load<Engine::Prefab>("City/" + id);
        Engine::GameObject& root = *Engine::Instantiate(*prefab);
        // A marker that never showed has no drawing yet; the others are drawn by the one they were given.
        const auto markers = root.GetComponent<City::CellVariant>()->markers();
        for (std::size_t i = 0; i < markers.size(); ++i) {
            if (MarkerGrowth[i] > 0.f) {
                Pose(markers[i].Drawing().gameObject(), MarkerGrowth[i]);
            }
        }
        root.transform().SetLocalScale({1.f, RootGrowth, 1.f});
        return root;
    }

    // The same variant made one object per piece, each flower bed on a child of its marker.
    Engine::GameObject& PieceByPiece(const std::vector<ModelPiece>& pieces) {
        Engine::GameObject& root = *Engine::GameObject::Create("Piece by piece");
        AddPieces(root, pieces);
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

    static void Pose(Engine::GameObject& marker, float growth) {
        marker.SetActive(growth > 0.f);
        marker.transform().SetLocalScale({1.f, growth, 1.f});
    }
};

} // namespace

// Making a variant's ground one mesh and its beds meshes at their size must not change a pixel the
// player sees, lit and mid-tween: the pictures match but for rounding on the odd edge pixel.
TEST_F(CellVariantLook, AVariantLooksAsWhenMadePieceByPiece) {
    struct Case {
        const char* id;
        std::vector<ModelPiece> pieces; // the variant's ground, as the content lists it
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
        const Difference difference =
            CompareWith(Shipped(c.id), [&]() -> Engine::GameObject& { return PieceByPiece(c.pieces); });
        EXPECT_GT(difference.lit, Side * Side / 5) << "the variant fills the view";
        EXPECT_LE(difference.differing, Side / 4) << "at most a few edge pixels round otherwise";
    }
}
