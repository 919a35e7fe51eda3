#include "engine/render/Light.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> registry;
    return registry;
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
