#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {
class Collider;
class GameObject;
} // namespace Engine

namespace Engine::detail {

class CollisionWorld;

// The overlapping trigger pairs of the last fixed step, and the callbacks that tell listeners when the
// set changes. A pair is a trigger collider and another queryable collider touching it, where one of
// the two has a Rigidbody.
class TriggerTracker {
public:
    void Add(Collider& trigger);
    void Remove(Collider& trigger);
    [[nodiscard]] bool idle() const { return triggers.empty() && pairs.empty(); }

    // Finds the pairs of this step (the worlds are in sync) and sends enter, stay and exit.
    void Step(const std::map<int, std::unique_ptr<CollisionWorld>>& worlds);

private:
    // One side of a pair: its collider, and the objects whose listeners hear about the other side.
    struct Side {
        Ref<Collider> collider;
        Ref<GameObject> object;
        Ref<GameObject> bodyObject; // the Rigidbody's object when it is another one
    };
    struct Pair {
        Side first; // the collider with the lower instance id
        Side second;
    };
    enum class Event { Enter, Stay, Exit };
    using Key = std::pair<int, int>;

    [[nodiscard]] std::map<Key, Pair> FindPairs(const std::map<int, std::unique_ptr<CollisionWorld>>& worlds);
    static Side MakeSide(Collider& collider);
    static void Deliver(const Side& to, const Side& other, Event event);

    std::vector<Collider*> triggers;
    std::map<Key, Pair> pairs;
};

} // namespace Engine::detail
