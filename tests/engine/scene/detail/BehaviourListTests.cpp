#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/ExecutionOrder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/detail/BehaviourList.h"
#include "tests/engine/scene/SceneTest.h"

namespace Engine::Tests {
namespace {

using Events = std::vector<std::string>;
using BehaviourListTest = SceneTest;

// Two types of one execution order and two of others, so that a list holds stretches of one type
// between others. A Runner's Update is its own, so a Runner updated as some other type is seen.
struct Walker : Recorder {
    using Recorder::Recorder;
};
struct Runner : Recorder {
    Runner(Events& events, std::string label) : Recorder(events, std::move(label)), ran(events) {}
    void Update() override {
        Recorder::Update();
        ran.push_back(label + ".Ran");
    }
    Events& ran;
};
struct Early : Recorder {
    using Recorder::Recorder;
};
struct Late : Recorder {
    using Recorder::Recorder;
};

Events CallsOf(const Events& events, const std::string& callback) {
    Events labels;
    for (const std::string& event : events) {
        if (event.ends_with("." + callback)) {
            labels.push_back(event.substr(0, event.find('.')));
        }
    }
    return labels;
}

// A callback acting on the stretch it runs in: the pass must read every later entry afresh.
TEST_F(BehaviourListTest, ACallbackChangingItsOwnStretchIsSeenByTheRestOfThePass) {
    struct Case {
        const char* name;
        std::function<void(std::vector<Recorder*>&, std::vector<std::string>&)> act; // run in a's Update
        Events update;                                                               // this frame
        Events lateUpdate;                                                           // this frame
        Events next;                                                                 // Updates of the next frame
    };
    const std::vector<Case> cases{
        {"destroy the next of its type at once",
         [](std::vector<Recorder*>& made, Events&) { DestroyImmediate(&made[1]->gameObject()); },
         {"a", "c", "d", "e"},
         {"a", "c", "d", "e"},
         {"a", "c", "d", "e"}},
        {"destroy one of another type at once",
         [](std::vector<Recorder*>& made, Events&) { DestroyImmediate(made[3]); },
         {"a", "b", "c", "e"},
         {"a", "b", "c", "e"},
         {"a", "b", "c", "e"}},
        {"destroy itself at once",
         [](std::vector<Recorder*>& made, Events&) { DestroyImmediate(made[0]); },
         {"a", "b", "c", "d", "e"},
         {"b", "c", "d", "e"},
         {"b", "c", "d", "e"}},
        {"disable the next of its type",
         [](std::vector<Recorder*>& made, Events&) { made[1]->SetEnabled(false); },
         {"a", "c", "d", "e"},
         {"a", "c", "d", "e"},
         {"a", "c", "d", "e"}},
        {"disable then enable the next of its type",
         [](std::vector<Recorder*>& made, Events&) {
             made[1]->SetEnabled(false);
             made[1]->SetEnabled(true);
         },
         {"a", "c", "d", "e"},
         {"a", "b", "c", "d", "e"}, // back on the lists, which merge before LateUpdate
         {"a", "b", "c", "d", "e"}},
        {"deactivate the last",
         [](std::vector<Recorder*>& made, Events&) { made[4]->gameObject().SetActive(false); },
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"make one of its type",
         [](std::vector<Recorder*>& made, Events& events) {
             made.push_back(GameObject::Create("f")->AddComponent<Walker>(events, "f"));
         },
         {"a", "b", "c", "d", "e"},
         {"a", "b", "c", "d", "e"},
         {"a", "b", "c", "d", "e", "f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lifecycle::ResetAll();
        events.clear();
        // Stretches: [a b] of Walker, [c d] of Runner, [e] of Walker.
        std::vector<Recorder*> made{
            GameObject::Create("a")->AddComponent<Walker>(events, "a"),
            GameObject::Create("b")->AddComponent<Walker>(events, "b"),
            GameObject::Create("c")->AddComponent<Runner>(events, "c"),
            GameObject::Create("d")->AddComponent<Runner>(events, "d"),
            GameObject::Create("e")->AddComponent<Walker>(events, "e"),
        };
        Frame();
        events.clear();
        made[0]->onUpdate = [&](Recorder& self) {
            self.onUpdate = nullptr;
            c.act(made, events);
        };
        Lifecycle::RunStart();
        Lifecycle::RunUpdate();
        Lifecycle::RunLateUpdate();
        Lifecycle::FlushDestroys();
        EXPECT_EQ(CallsOf(events, "Update"), c.update);
        EXPECT_EQ(CallsOf(events, "LateUpdate"), c.lateUpdate);
        Events ran;
        std::copy_if(c.update.begin(), c.update.end(), std::back_inserter(ran),
                     [](const std::string& label) { return label == "c" || label == "d"; });
        EXPECT_EQ(CallsOf(events, "Ran"), ran);
        events.clear();
        Frame();
        EXPECT_EQ(CallsOf(events, "Update"), c.next);
    }
}

// Many frames of behaviours coming and going, in several execution orders and types: every frame each
// live behaviour updates exactly once, in execution order and then creation order, however often the
// lists were merged and their records reused.
TEST_F(BehaviourListTest, ChurnOverManyFramesKeepsEveryListInOrder) {
    ExecutionOrder::Set<Early>(-20);
    ExecutionOrder::Set<Late>(10);
    struct Made {
        Ref<GameObject> object;
        Recorder* behaviour; // only while object lives
        std::string label;
        int order;
        int created;
        bool runner;
        bool enabled = true;
    };
    std::vector<Made> made;
    int created = 0;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    const auto add = [&](std::uint32_t kind) {
        const std::string label = "u" + std::to_string(created);
        GameObject* object = GameObject::Create(label);
        Recorder* behaviour = nullptr;
        int order = 0;
        switch (kind) {
        case 0:
            behaviour = object->AddComponent<Walker>(events, label);
            break;
        case 1:
            behaviour = object->AddComponent<Runner>(events, label);
            break;
        case 2:
            behaviour = object->AddComponent<Early>(events, label);
            order = -20;
            break;
        default:
            behaviour = object->AddComponent<Late>(events, label);
            order = 10;
            break;
        }
        made.push_back({Ref<GameObject>(object), behaviour, label, order, created++, kind == 1});
    };
    for (int i = 0; i < 40; ++i) {
        add(next(4));
    }
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Runs of one type now and then, as a spawner makes them.
        const std::uint32_t kind = next(4);
        for (std::uint32_t i = next(6); i > 0; --i) {
            add(next(3) == 0 ? next(4) : kind);
        }
        for (std::uint32_t i = next(6); i > 0 && !made.empty(); --i) {
            const std::size_t victim = next(static_cast<std::uint32_t>(made.size()));
            DestroyImmediate(made[victim].object.get());
            made.erase(made.begin() + static_cast<std::ptrdiff_t>(victim));
        }
        for (std::uint32_t i = next(3); i > 0 && !made.empty(); --i) {
            Made& toggled = made[next(static_cast<std::uint32_t>(made.size()))];
            toggled.enabled = !toggled.enabled;
            toggled.behaviour->SetEnabled(toggled.enabled);
        }
        std::vector<const Made*> expected;
        for (const Made& m : made) {
            if (m.enabled) {
                expected.push_back(&m);
            }
        }
        std::stable_sort(expected.begin(), expected.end(), [](const Made* a, const Made* b) {
            return a->order != b->order ? a->order < b->order : a->created < b->created;
        });
        Events labels;
        Events runners;
        for (const Made* m : expected) {
            labels.push_back(m->label);
            if (m->runner) {
                runners.push_back(m->label);
            }
        }
        events.clear();
        Frame();
        EXPECT_EQ(CallsOf(events, "Update"), labels);
        EXPECT_EQ(CallsOf(events, "LateUpdate"), labels);
        EXPECT_EQ(CallsOf(events, "Ran"), runners);
    }
    for (const Made& m : made) {
        EXPECT_TRUE(m.object);
    }
}

// A behaviour made in the place of a destroyed one (often in its very memory and frame record) is a new
// object: Refs to the old one stay null and only the new one updates.
TEST_F(BehaviourListTest, ABehaviourMadeWhereADestroyedOneWasIsNew) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto* old = GameObject::Create("old")->AddComponent<Walker>(events, "old");
        Ref<Walker> oldRef(static_cast<Walker*>(old));
        Ref<GameObject> oldObject(&old->gameObject());
        Frame();
        DestroyImmediate(&old->gameObject());
        auto* fresh = GameObject::Create("new")->AddComponent<Walker>(events, "new");
        Ref<Walker> freshRef(static_cast<Walker*>(fresh));
        events.clear();
        Frame();
        EXPECT_FALSE(oldRef);
        EXPECT_FALSE(oldObject);
        EXPECT_TRUE(freshRef);
        EXPECT_FALSE(oldRef == freshRef);
        EXPECT_EQ(CallsOf(events, "Update"), (Events{"new"}));
        DestroyImmediate(&fresh->gameObject());
        EXPECT_FALSE(freshRef);
    }
}

// The table behind the lists hands a freed number to the next behaviour and counts only those alive.
TEST(FrameRecords, FreedNumbersAreReusedAndStartClean) {
    detail::FrameRecords records;
    const detail::FrameCalls calls{};
    std::vector<std::int32_t> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(records.Acquire(&calls));
    }
    records[held[3]].links[1].index = 5;
    records.Release(held[3]);
    records.Release(held[6]);
    EXPECT_EQ(records.size(), 6u);
    const std::int32_t again = records.Acquire(nullptr);
    const std::int32_t andAgain = records.Acquire(nullptr);
    EXPECT_TRUE((again == held[3] && andAgain == held[6]) || (again == held[6] && andAgain == held[3]));
    EXPECT_EQ(records[held[3]].links[1].index, -1);
    EXPECT_EQ(records[held[3]].calls, nullptr);
    EXPECT_EQ(records.Acquire(nullptr), 8);
    EXPECT_EQ(records.size(), 9u);
}

} // namespace
} // namespace Engine::Tests
