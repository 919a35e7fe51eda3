/*
 * Works out which colliders overlap a registered trigger in each step and turns the difference
 * from the previous step into enter, stay and exit callbacks. Step asks FindPairs for the current
 * set, merges it with the stored one into a list of events, stores the new set, and only then lets
 * Deliver call the listeners. Both sets are maps sorted by instance id pair, which is what makes
 * the single-pass merge possible. Each event carries its own copy of the pair, so callbacks may
 * change the tracker while the list is being delivered.
 */
#include "engine/physics/detail/TriggerTracker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerListener.h"
#include "engine/physics/detail/ColliderAccess.h"
#include "engine/physics/detail/CollisionWorld.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace Engine::detail {

namespace {

// Catches whatever a callback throws, so one failing listener is logged and the rest still hear
// the event. Because of noexcept, an exception thrown by the logging itself would end the program.
template <class F>
void Guarded(Behaviour& behaviour, F&& call) noexcept {
    try {
        call();
    } catch (const std::exception& exception) {
        Debug::LogException(exception, &behaviour);
    } catch (...) {
        Debug::LogError("Unknown exception in a trigger callback of '" + behaviour.name() + "'", &behaviour);
    }
}

// Returns a separate list, so a callback that adds or removes components does not disturb the loop
// that is calling the listeners.
std::vector<Ref<Behaviour>> ListenersOf(const GameObject& object) {
    std::vector<Ref<Behaviour>> listeners;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        auto* behaviour = dynamic_cast<Behaviour*>(&object.GetComponentAtIndex(i));
        if (behaviour != nullptr && dynamic_cast<TriggerListener*>(behaviour) != nullptr) {
            listeners.emplace_back(behaviour);
        }
    }
    return listeners;
}

} // namespace

void TriggerTracker::Add(Collider& trigger) {
    if (std::find(triggers.begin(), triggers.end(), &trigger) == triggers.end()) {
        triggers.push_back(&trigger);
    }
}

void TriggerTracker::Remove(Collider& trigger) {
    std::erase(triggers, &trigger);
}

TriggerTracker::Side TriggerTracker::MakeSide(Collider& collider) {
    Side side;
    side.collider = Ref<Collider>(&collider);
    side.object = Ref<GameObject>(&collider.gameObject());
    // bodyObject stays unset when the body sits on the collider's own object; otherwise Deliver
    // would call the same listeners twice.
    if (Rigidbody* body = collider.attachedRigidbody();
        body != nullptr && &body->gameObject() != &collider.gameObject()) {
        side.bodyObject = Ref<GameObject>(&body->gameObject());
    }
    return side;
}

std::map<TriggerTracker::Key, TriggerTracker::Pair>
TriggerTracker::FindPairs(const std::map<int, std::unique_ptr<CollisionWorld>>& worlds) {
    std::map<Key, Pair> found;
    std::vector<Collider*> touching;
    for (Collider* trigger : triggers) {
        ColliderBody& body = ColliderAccess::Body(*trigger);
        // A trigger that is not queryable is also rejected by the filter below when another
        // trigger looks for it, so its old pairs drop out of the set and Step reports them as
        // exits.
        if (!ColliderAccess::IsQueryable(*trigger) || body.world == nullptr) {
            continue;
        }
        const bool triggerHasBody = trigger->attachedRigidbody() != nullptr;
        const std::function<bool(const Collider&)> accept = [trigger](const Collider& other) {
            return &other != trigger && ColliderAccess::IsQueryable(other);
        };
        // Cleared once per trigger, before the loop over the worlds, so hits of the previous
        // trigger are not paired with this one.
        touching.clear();
        for (const auto& entry : worlds) {
            entry.second->Contacts(body.object, accept, touching);
        }
        for (Collider* other : touching) {
            if (!triggerHasBody && other->attachedRigidbody() == nullptr) {
                continue;
            }
            // The lower id goes first whichever side searched: trigger 12 touching collider 7
            // gives key {7, 12}. If 7 is a trigger too, its own search builds the same key and the
            // pair is stored once.
            const bool triggerFirst = trigger->GetInstanceID() < other->GetInstanceID();
            Collider& low = triggerFirst ? *trigger : *other;
            Collider& high = triggerFirst ? *other : *trigger;
            const Key key{low.GetInstanceID(), high.GetInstanceID()};
            if (!found.contains(key)) {
                found.emplace(key, Pair{MakeSide(low), MakeSide(high)});
            }
        }
    }
    return found;
}

void TriggerTracker::Step(const std::map<int, std::unique_ptr<CollisionWorld>>& worlds) {
    std::map<Key, Pair> now = FindPairs(worlds);
    struct Pending {
        Pair pair;
        Event event;
    };
    std::vector<Pending> events;
    auto previous = pairs.begin();
    auto current = now.begin();
    // Walks both sorted maps at once, taking the smaller key. With old keys (1,2), (1,5) and new
    // keys (1,5), (3,4), it yields exit for (1,2), stay for (1,5) and enter for (3,4).
    while (previous != pairs.end() || current != now.end()) {
        if (current == now.end() || (previous != pairs.end() && previous->first < current->first)) {
            // An ended pair exists only in the old map, so its sides are those recorded when it
            // was last found.
            events.push_back({previous->second, Event::Exit});
            ++previous;
        } else if (previous == pairs.end() || current->first < previous->first) {
            events.push_back({current->second, Event::Enter});
            ++current;
        } else {
            events.push_back({current->second, Event::Stay});
            ++previous;
            ++current;
        }
    }
    // The new state first: a callback that disables or destroys a collider is seen by the next step.
    pairs = std::move(now);
    for (const Pending& pending : events) {
        Deliver(pending.pair.first, pending.pair.second, pending.event);
        Deliver(pending.pair.second, pending.pair.first, pending.event);
    }
}

void TriggerTracker::Deliver(const Side& to, const Side& other, Event event) {
    for (const Ref<GameObject>& target : {to.object, to.bodyObject}) {
        const GameObject* object = target.get();
        if (object == nullptr) {
            continue;
        }
        for (const Ref<Behaviour>& listener : ListenersOf(*object)) {
            Behaviour* behaviour = listener.get();
            // Read again for each listener, since an earlier callback may have destroyed either
            // object. Enter and stay pass a reference and need a live collider; exit passes a
            // pointer that may be null.
            Collider* otherCollider = other.collider.get();
            if (behaviour == nullptr || (event != Event::Exit && otherCollider == nullptr)) {
                continue;
            }
            auto* receiver = dynamic_cast<TriggerListener*>(behaviour);
            Guarded(*behaviour, [&] {
                switch (event) {
                case Event::Enter:
                    receiver->OnTriggerEnter(*otherCollider);
                    break;
                case Event::Stay:
                    receiver->OnTriggerStay(*otherCollider);
                    break;
                case Event::Exit:
                    receiver->OnTriggerExit(otherCollider);
                    break;
                }
            });
        }
    }
}

} // namespace Engine::detail
