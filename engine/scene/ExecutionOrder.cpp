/*
 * Keeps one process-wide table from type to order, in which a type without an entry counts as 0.
 */
#include "engine/scene/ExecutionOrder.h"

#include <unordered_map>

namespace Engine {

namespace {
std::unordered_map<std::type_index, int>& Orders() {
    // Built on first use, so a Set made during another source file's static initialization finds
    // it ready.
    static std::unordered_map<std::type_index, int> orders;
    return orders;
}
} // namespace

void ExecutionOrder::Set(std::type_index type, int order) {
    Orders()[type] = order;
}

int ExecutionOrder::Get(std::type_index type) {
    const auto& orders = Orders();
    const auto it = orders.find(type);
    return it == orders.end() ? 0 : it->second;
}

void ExecutionOrder::Clear() {
    Orders().clear();
}

} // namespace Engine
