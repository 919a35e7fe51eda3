#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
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

// A shipped building model seen from the front at a slant, turned and shrunk so that its whole height
// fills the view.
class BuildingModelLook : public Fakes::ModelLook {
protected:
    BuildingModelLook() : ModelLook({0.f, 1.2f, -1.6f}, 30.f) {}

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
    Engine::GameObject& PieceByPiece(const std::vector<ModelPiece>& pieces, float height) {
        Engine::GameObject& root = *Engine::GameObject::Create("Piece by piece");
        AddPieces(root, pieces);
        Pose(root, height);
        return root;
    }
};

} // namespace

// Drawing a building model's pieces as one mesh on its root must not change a pixel the player sees:
// the pictures match but for rounding on the odd edge pixel.
TEST_F(BuildingModelLook, AModelLooksAsWhenMadePieceByPiece) {
    struct Case {
        const char* id;
        float height;                   // the model's top
        std::vector<ModelPiece> pieces; // the model's body, as the content lists it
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
        const Difference difference = CompareWith(
            Shipped(c.id, c.height), [&]() -> Engine::GameObject& { return PieceByPiece(c.pieces, c.height); });
        EXPECT_GT(difference.lit, Side * Side / 20) << "the model shows in the view";
        EXPECT_LE(difference.differing, Side / 4) << "at most a few edge pixels round otherwise";
    }
}
