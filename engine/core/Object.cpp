#include "engine/core/Object.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object(std::string name)
    : objectName(std::move(name)), instanceId(nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      liveness(std::make_shared<detail::Liveness>()) {}

Object::~Object() {
    liveness->alive = false;
}

} // namespace Engine
