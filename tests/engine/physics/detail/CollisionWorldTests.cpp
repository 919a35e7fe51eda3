/*
 * Runs the same set of queries against two worlds holding the same 144 colliders and compares the
 * answers as text. The first world also takes in, moves and destroys 3000 passing colliders before
 * it is asked; the second gets the lasting pieces after a reset. Answers turns overlaps, rays and
 * sphere sweeps into strings, so the first world's results outlive its colliders. The comparison
 * goes index by index, so the order of the hits counts as well as their names and distances.
 */
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace Engine::Tests {
namespace {

// One collider of the lasting set: boxes, spheres and meshes on a 12 x 12 field.
struct Piece {
    std::string name;
    // Selects the collider in CollisionWorldChurn::Make: 0 is a box, 1 a sphere, anything else the
    // mesh. LastingPieces also derives the height from it.
    int kind = 0;
    Vector3 at;
};

// Pieces stand 1.5 apart, from 0 to 16.5 on x and z. Since 12 is a multiple of 3, the kind comes
// down to j % 3: piece 5,7 has (60 + 7) % 3 = 1, a sphere at (7.5, 0.25, 10.5).
std::vector<Piece> LastingPieces() {
    std::vector<Piece> pieces;
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            const int kind = (i * 12 + j) % 3;
            const Vector3 at{static_cast<float>(i) * 1.5f, 0.25f * static_cast<float>(kind),
                             static_cast<float>(j) * 1.5f};
            pieces.push_back({"piece " + std::to_string(i) + "," + std::to_string(j), kind, at});
        }
    }
    return pieces;
}

std::vector<std::string> Names(const std::vector<Ref<Collider>>& colliders) {
    std::vector<std::string> names;
    for (const Ref<Collider>& collider : colliders) {
        names.push_back(collider ? collider->name() : "<none>");
    }
    return names;
}

// The distance is part of the text, so two hits match when they agree to the six decimals
// std::to_string prints.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : hits) {
        names.push_back((hit.collider() == nullptr ? "<none>" : hit.collider()->name()) + " at " +
                        std::to_string(hit.distance));
    }
    return names;
}

// Overlaps and sweeps over the whole field, as text.
std::vector<std::string> Answers() {
    std::vector<std::string> answers;
    // The grid starts and ends outside the field, so its borders are queried too. Both worlds run
    // through the same float steps, which keeps the coordinates in the strings identical.
    for (float x = -1.f; x < 18.f; x += 0.7f) {
        for (float z = -1.f; z < 18.f; z += 0.9f) {
            for (const std::string& name : Names(Physics::OverlapSphere({x, 0.2f, z}, 0.6f))) {
                answers.push_back("overlap " + std::to_string(x) + "," + std::to_string(z) + " " + name);
            }
        }
        for (const std::string& name : Names(Physics::RaycastAll({x, 0.3f, -2.f}, Vector3::forward))) {
            answers.push_back("ray " + std::to_string(x) + " " + name);
        }
        // The loop's x serves as z here: these sweeps run along the x axis, across the direction
        // of the rays above.
        for (const std::string& name : Names(Physics::SphereCastAll({-2.f, 0.4f, x}, 0.3f, Vector3::right))) {
            answers.push_back("sweep " + std::to_string(x) + " " + name);
        }
    }
    return answers;
}

class CollisionWorldChurn : public PhysicsTest {
protected:
    static GameObject& Make(const Piece& piece, const std::shared_ptr<Mesh>& cube) {
        switch (piece.kind) {
        case 0:
            return Box(piece.name, piece.at, {0.8f, 1.f, 0.6f}).gameObject();
        case 1:
            return Sphere(piece.name, piece.at, 0.45f).gameObject();
        default:
            return MeshAt(piece.name, cube, piece.at, {0.9f, 1.2f, 0.9f}).gameObject();
        }
    }
};

} // namespace

// A world that lived through thousands of colliders coming, moving and going (a city built and demolished
// over an hour) answers every query as a world made afresh with only what is left.
TEST_F(CollisionWorldChurn, QueriesAfterHeavyChurnAnswerAsAFreshWorld) {
    const std::shared_ptr<Mesh> cube = Cube();
    const std::vector<Piece> lasting = LastingPieces();
    for (const Piece& piece : lasting) {
        Make(piece, cube);
    }
    // The fixed seed makes the churn repeat from run to run. A braced list is evaluated left to
    // right, so x is drawn before z.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-1.f, 18.f);
    std::vector<GameObject*> passing;
    for (int round = 0; round < 3000; ++round) {
        const Piece piece{"passing " + std::to_string(round), round % 3, {across(random), 0.f, across(random)}};
        passing.push_back(&Make(piece, cube));
        // The object just added is in the list, so the middle index exists even in the early
        // rounds.
        if (round % 4 == 1) {
            passing[passing.size() / 2]->transform().SetPosition({across(random), 0.1f, across(random)});
        }
        // The list grows to 40 and then loses one for each one added. The pointer leaves the list
        // together with its object, so no later round moves or destroys it again.
        if (passing.size() > 40) {
            const std::size_t gone = static_cast<std::size_t>(random() % passing.size());
            DestroyImmediate(passing[gone]);
            passing.erase(passing.begin() + static_cast<std::ptrdiff_t>(gone));
        }
        (void)Physics::OverlapSphere(piece.at, 0.5f); // queries between the changes bring the world up to date
    }
    for (GameObject* object : passing) {
        DestroyImmediate(object);
    }
    const std::vector<std::string> churned = Answers();

    Reset();
    for (const Piece& piece : lasting) {
        Make(piece, cube);
    }
    const std::vector<std::string> fresh = Answers();
    // Keeps the comparison from passing on two empty or nearly empty lists.
    EXPECT_GT(fresh.size(), lasting.size());
    ASSERT_EQ(churned.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        ASSERT_EQ(churned[i], fresh[i]) << "answer " << i;
    }
}

} // namespace Engine::Tests
