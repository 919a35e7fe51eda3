#include "engine/core/Object.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<int> nextInstanceId{1};

detail::ObjectCore* NewCore(std::string name) {
    auto block = std::make_shared<detail::ObjectCore>();
    block->name = std::move(name);
    detail::ObjectCore* core = block.get();
    core->self = std::move(block);
    return core;
}
} // namespace

Object::Object(std::string name)
    : core(NewCore(std::move(name))), instanceId(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() {
    core->alive = false;
    // The object's share goes last: once it is dropped the block may be freed with it, unless Refs hold it.
    std::shared_ptr<detail::Liveness> share = std::move(core->self);
}

} // namespace Engine
