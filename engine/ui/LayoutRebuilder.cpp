/*
 * Collects the layouts that need work and runs each through four passes over its object tree.
 * Requests go into a queue of root rectangles; registered layout groups are polled as well, and an
 * enabled group whose signature differs from the stored one is queued the same way. Queued roots
 * run from shallow to deep, after which the signatures are stored again. One process-wide state
 * holds the queue, the watched groups and the flag that makes requests during a rebuild do
 * nothing.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// The signature is the one taken at the end of the last RebuildPending in which the group was
// enabled. It starts at 0, so a new group with a non-zero signature is queued on the next call.
struct Watched {
    LayoutGroup* group = nullptr; // unregistered by the group's destructor
    uint64_t signature = 0;
};

// Requests land in queue; running is what a rebuild iterates, swapped in so that the list being
// walked is not the one requests append to. A Ref can read null by the time its turn comes and is
// then skipped.
struct RebuilderState {
    std::vector<Ref<RectTransform>> queue;
    std::vector<Ref<RectTransform>> running;
    std::vector<Watched> watched;
    bool rebuilding = false;
};

RebuilderState& State() {
    // Never destroyed: layout groups still alive at exit unregister after static destruction.
    static auto& state = *new RebuilderState();
    return state;
}

template <class Interface>
bool HasActive(const GameObject& object) {
    const std::size_t count = object.componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = object.GetComponentAtIndex(i);
        if (dynamic_cast<Interface*>(&component) != nullptr && ExecuteEvents::ShouldSendTo(component)) {
            return true;
        }
    }
    return false;
}

int Depth(const Transform& transform) {
    int depth = 0;
    for (const Transform* at = transform.parent(); at != nullptr; at = at->parent()) {
        ++depth;
    }
    return depth;
}

// Visits children before the object itself, because a group adds up sizes its children must
// already have computed. The walk stops at an inactive object or one with neither an active layout
// element nor an active group, so layouts below such an object are not reached from here.
template <class Call>
void Calculate(RectTransform& rect, Call call) {
    const GameObject& object = rect.gameObject();
    if (!object.activeInHierarchy() || (!HasActive<ILayoutElement>(object) && !HasActive<ILayoutGroup>(object))) {
        return;
    }
    const Transform& t = rect.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        if (auto* child = t.GetChild(i).gameObject().GetComponent<RectTransform>()) {
            Calculate(*child, call);
        }
    }
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAtIndex(i);
        if (auto* element = dynamic_cast<ILayoutElement*>(&component);
            element && ExecuteEvents::ShouldSendTo(component)) {
            call(*element);
        }
    }
}

// Visits the object before its children, the reverse of Calculate: a parent must fix a child's
// size before the child divides that size among its own children.
template <class Call>
void Control(RectTransform& rect, Call call) {
    const GameObject& object = rect.gameObject();
    if (!object.activeInHierarchy() || !HasActive<ILayoutController>(object)) {
        return;
    }
    // Two rounds over the components: self controllers first, since they may resize this object's
    // rectangle, then the others, which place children inside the resulting size.
    for (const bool self : {true, false}) {
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            Component& component = object.GetComponentAtIndex(i);
            auto* controller = dynamic_cast<ILayoutController*>(&component);
            if (controller != nullptr && ExecuteEvents::ShouldSendTo(component) &&
                (dynamic_cast<ILayoutSelfController*>(controller) != nullptr) == self) {
                call(*controller);
            }
        }
    }
    const Transform& t = rect.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        if (auto* child = t.GetChild(i).gameObject().GetComponent<RectTransform>()) {
            Control(*child, call);
        }
    }
}

// The order of the passes matters: widths are final before heights are measured, so an element
// whose height follows from its width, such as wrapped text, measures against the right one.
void Rebuild(RectTransform& root) {
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

bool IsLayoutGroup(const RectTransform* rect) {
    return rect != nullptr && HasActive<ILayoutGroup>(rect->gameObject());
}

} // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    RebuilderState& state = State();
    if (state.rebuilding) {
        return; // the rebuild under way places everything anyway
    }
    RectTransform* root = &rect;
    // Climbs only through an unbroken chain of groups. With group A holding group B holding
    // `rect`, the root is A; a plain rectangle between A and B would end the climb at B.
    for (RectTransform* parent = rect.parentRect(); IsLayoutGroup(parent); parent = parent->parentRect()) {
        root = parent;
    }
    if (root == &rect && !HasActive<ILayoutController>(rect.gameObject())) {
        return;
    }
    // Many changes under one root in a frame share a single queue entry.
    if (std::none_of(state.queue.begin(), state.queue.end(),
                     [root](const Ref<RectTransform>& r) { return r.get() == root; })) {
        state.queue.emplace_back(root);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& layoutRoot) {
    RebuilderState& state = State();
    const bool outer = !state.rebuilding;
    state.rebuilding = true;
    Rebuild(layoutRoot);
    // Restores the earlier value: a call made from within a rebuild leaves the flag set for the
    // rebuild around it, and only the outermost call clears it.
    state.rebuilding = !outer;
}

void LayoutRebuilder::RebuildPending() {
    RebuilderState& state = State();
    for (const Watched& w : state.watched) {
        if (w.group->isActiveAndEnabled() && w.group->LayoutSignature() != w.signature) {
            if (auto* rect = w.group->GetComponent<RectTransform>()) {
                MarkLayoutForRebuild(*rect);
            }
        }
    }
    if (!state.queue.empty()) {
        state.running.swap(state.queue);
        // Outer layouts go first, because they may resize an inner root that is queued separately.
        // Roots of equal depth keep their queue order, and null entries count as depth 0.
        std::stable_sort(
            state.running.begin(), state.running.end(), [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
                const RectTransform* x = a.get();
                const RectTransform* y = b.get();
                return (x != nullptr ? Depth(x->transform()) : 0) < (y != nullptr ? Depth(y->transform()) : 0);
            });
        state.rebuilding = true;
        for (const Ref<RectTransform>& ref : state.running) {
            if (RectTransform* rect = ref.get(); rect != nullptr && rect->gameObject().activeInHierarchy()) {
                Rebuild(*rect);
            }
        }
        state.rebuilding = false;
        state.running.clear();
    }
    // Taken after the rebuild, which itself resizes children; a signature from before it would
    // differ on the next call and cause another rebuild. Disabled groups keep their old signature,
    // so changes made meanwhile show once they are enabled again.
    for (Watched& w : state.watched) {
        if (w.group->isActiveAndEnabled()) {
            w.signature = w.group->LayoutSignature();
        }
    }
}

void LayoutRebuilder::Register(LayoutGroup& group) {
    RebuilderState& state = State();
    if (std::none_of(state.watched.begin(), state.watched.end(), [&](const Watched& w) { return w.group == &group; })) {
        state.watched.push_back({&group, 0});
    }
}

// The list holds plain pointers, so a group must be taken out before it is gone. Does nothing for
// a group that is not registered.
void LayoutRebuilder::Unregister(LayoutGroup& group) {
    std::erase_if(State().watched, [&](const Watched& w) { return w.group == &group; });
}

} // namespace Engine
