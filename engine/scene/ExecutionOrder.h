#pragma once

#include <typeindex>
#include <typeinfo>

namespace Engine {

// Script execution order per behaviour type: lower runs first (e.g. -20 before the default 0, 10
// after). Start, FixedUpdate, Update, LateUpdate and the Awake/OnEnable of an activation batch (scene
// start) follow it; behaviours of the same order run in creation order. A change applies to behaviours
// that get enabled afterwards.
class ExecutionOrder {
public:
    template <class T>
    static void Set(int order) {
        Set(std::type_index(typeid(T)), order);
    }
    template <class T>
    [[nodiscard]] static int Get() {
        return Get(std::type_index(typeid(T)));
    }
    static void Set(std::type_index type, int order);
    [[nodiscard]] static int Get(std::type_index type);
    // Back to the default 0 for every type.
    static void Clear();
};

} // namespace Engine
