#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/camera/SpawnedMarker.h"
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

// A shipped sky-link connector seen from above at a slant, turned across the view and stretched to a
// span as a link stretches it.
class ConnectorLook : public Fakes::ModelLook {
protected:
    static constexpr float Span = 2.5f;

    ConnectorLook() : ModelLook({0.f, 2.5f, -2.5f}, 45.f) {}

    static void Pose(Engine::GameObject& root) {
        root.transform().SetPositionAndRotation({0.f, 0.f, 0.f}, Engine::Quaternion::Euler(0.f, 60.f, 0.f));
    }

    static Engine::GameObject& Shipped(const std::string& id) {
        const auto prefab = Engine::Resources::Load<Engine::Prefab>("City/" + id);
        Engine::GameObject& root = *Engine::Instantiate(*prefab);
        Pose(root);
        root.GetComponent<Camera::SpawnedMarker>()->SetScale(Span);
        return root;
    }

    // The same connector with a child per piece under the stretched root, as the content used to make it.
    Engine::GameObject& PieceByPiece(const std::vector<ModelPiece>& pieces) {
        Engine::GameObject& root = *Engine::GameObject::Create("Piece by piece");
        AddPieces(root, pieces);
        Pose(root);
        root.transform().SetLocalScale({1.f, 1.f, Span});
        return root;
    }
};

} // namespace

TEST_F(ConnectorLook, AStretchedConnectorLooksAsWhenMadePieceByPiece) {
    struct Case {
        const char* id;
        std::vector<ModelPiece> pieces; // as the content lists them
    };
    const Case cases[] = {
        {"Parts/rope_bridge", {{PrimitiveType::Cube, {0, 0, 0}, {0.6f, 0.05f, 1}, "#8B5A2B"}}},
        {"Parts/walkway", {{PrimitiveType::Cube, {0, 0, 0}, {0.8f, 0.4f, 1}, "#9FC5E8"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Engine::GameObject& shipped = Shipped(c.id);
        EXPECT_EQ(shipped.transform().childCount(), 0u) << "the pieces are drawn from the root";
        const Difference difference =
            CompareWith(shipped, [&]() -> Engine::GameObject& { return PieceByPiece(c.pieces); });
        EXPECT_GT(difference.lit, Side * Side / 40) << "the connector shows in the view";
        EXPECT_LE(difference.differing, Side / 4) << "at most a few edge pixels round otherwise";
    }
}
