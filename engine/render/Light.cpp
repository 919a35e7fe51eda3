#include "engine/render/Light.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
// Never destroyed: lights in scenes that are torn down at exit leave this list after a list with static
// lifetime could already be gone (the scene store may predate the first light).
std::vector<Light*>& Registry() {
    static auto* registry = new std::vector<Light*>();
    return *registry;
}
} // namespace

Light::Light() {
    Registry().push_back(this);
}

Light::~Light() {
    std::erase(Registry(), this);
}

const std::vector<Light*>& Light::all() {
    return Registry();
}

Component* Light::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<Light>();
    copy->settings = settings;
    return copy;
}

} // namespace Engine
