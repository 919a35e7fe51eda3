#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/detail/SlotPool.h"

namespace Engine {

namespace {
std::atomic<int> nextInstanceId{1};

// Each thread takes its ids from the shared counter a block at a time. A locked add for every object
// would first wait for all the stores of the objects being built before it, which cost more than the rest
// of the constructor when a city makes them by the hundred thousand. On one thread ids still rise in
// creation order, which the frame lists and the physics rely on to break ties.
int NextInstanceId() {
    constexpr int Block = 1024;
    thread_local int next = 0;
    thread_local int end = 0;
    if (next == end) {
        next = nextInstanceId.fetch_add(Block, std::memory_order_relaxed);
        end = next + Block;
    }
    return next++;
}

// The block holds its own first share until the object goes, so the object needs no shared_ptr member.
template <class Core>
Core* NewCore() {
    auto block = std::allocate_shared<Core>(detail::LivenessAllocator<Core>{});
    Core* core = block.get();
    core->self = std::move(block);
    return core;
}

// The block of every object that died unwatched: it only has to read as dead. Never freed.
detail::ObjectCore& DeadCore() {
    static detail::ObjectCore* core = [] {
        detail::ObjectCore* dead = NewCore<detail::ObjectCore>();
        dead->alive = false;
        return dead;
    }();
    return *core;
}

detail::NamedObjectCore* NewNamedCore(std::string name) {
    detail::NamedObjectCore* core = NewCore<detail::NamedObjectCore>();
    core->named = true;
    core->name = std::move(name);
    return core;
}
} // namespace

Object::Object(std::string name) : core(NewNamedCore(std::move(name))), instanceId(NextInstanceId()) {}

Object::Object(BorrowedName) : core(nullptr), instanceId(NextInstanceId()) {}

Object::~Object() {
    if (core == nullptr || core == &DeadCore()) {
        return;
    }
    core->alive = false;
    // The object's share goes last: once it is dropped the block may be freed with it, unless Refs hold it.
    std::shared_ptr<detail::Liveness> share = std::move(core->self);
}

const std::shared_ptr<detail::Liveness>& Object::Liveness() const {
    if (core == nullptr) {
        core = NewCore<detail::ObjectCore>();
    }
    return core->self;
}

void Object::MarkDestroyed() {
    if (core == nullptr) {
        core = &DeadCore();
    } else {
        core->alive = false;
    }
}

const std::string& Object::name() const {
    static const std::string noName;
    return core != nullptr && core->named ? static_cast<const detail::NamedObjectCore*>(core)->name : noName;
}

void Object::SetName(std::string name) {
    if (core != nullptr && core->named) {
        static_cast<detail::NamedObjectCore*>(core)->name = std::move(name);
    }
}

} // namespace Engine
