#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/detail/SlotPool.h"

namespace Engine {

namespace {
std::atomic<int> nextInstanceId{1};

int NextInstanceId() {
    return nextInstanceId.fetch_add(1, std::memory_order_relaxed);
}

// The block holds its own first share until the object goes, so the object needs no shared_ptr member.
template <class Core>
Core* NewCore() {
    auto block = std::allocate_shared<Core>(detail::LivenessAllocator<Core>{});
    Core* core = block.get();
    core->self = std::move(block);
    return core;
}

detail::NamedObjectCore* NewNamedCore(std::string name) {
    detail::NamedObjectCore* core = NewCore<detail::NamedObjectCore>();
    core->named = true;
    core->name = std::move(name);
    return core;
}
} // namespace

Object::Object(std::string name) : core(NewNamedCore(std::move(name))), instanceId(NextInstanceId()) {}

Object::Object(BorrowedName) : core(NewCore<detail::ObjectCore>()), instanceId(NextInstanceId()) {}

Object::~Object() {
    core->alive = false;
    // The object's share goes last: once it is dropped the block may be freed with it, unless Refs hold it.
    std::shared_ptr<detail::Liveness> share = std::move(core->self);
}

const std::string& Object::name() const {
    static const std::string noName;
    return core->named ? static_cast<const detail::NamedObjectCore*>(core)->name : noName;
}

void Object::SetName(std::string name) {
    if (core->named) {
        static_cast<detail::NamedObjectCore*>(core)->name = std::move(name);
    }
}

} // namespace Engine
