/*
 * Scatters props in a flat ring around an origin that Init reads once from the configured parent.
 * Scatter seeds the generator, draws a count and hands SpawnProp one derived seed per prop, with
 * which SpawnProp seeds the generator again. Regenerate destroys what was placed and runs Scatter
 * with a shifted seed, so it relies on the base seed and origin left by Init.
 */
#include "Ostrane.Kavi7/city/PropScatterer.h"

#include <cmath>

#include "Ostran.Core/random/RandomUtility.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Instantiate.h"

namespace Ostrane::Kavi7::City {

namespace {

constexpr float FullTurn = 6.2831855f;
constexpr float DegreesToRadians = 0.017453292f;

// Adds as unsigned because signed overflow is undefined; 2147483647 + 1 wraps to -2147483648.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

float PropEntry::Weight(float factor) {
    return Engine::Random::Range(0.f, 1.f) * factor;
}

PropScatterer::PropScatterer(PropScatterSettings settings) : config(std::move(settings)) {}

PropScatterer::~PropScatterer() = default;

void PropScatterer::Init(int seed) {
    baseSeed = seed;
    placed.clear();
    // A negative limit is clamped first, as the cast would turn it into an enormous size.
    placed.reserve(static_cast<size_t>(std::max(config.countLimit, 0)));
    const Engine::Transform* parent = config.parent.get();
    origin = parent != nullptr ? parent->position() : Engine::Vector3{};
    Scatter(seed);
}

void PropScatterer::Scatter(int seed) {
    Engine::Random::InitState(seed);
    // Drawn before the loop because SpawnProp reseeds the generator. With seed 100 and a count of
    // 3, the props use seeds 100, 101 and 102.
    const int count = Engine::Random::Range(config.lowestCount, config.countLimit);
    for (int i = 0; i < count; ++i) {
        placed.emplace_back(SpawnProp(WrappingAdd(seed, i)));
    }
}

Engine::GameObject* PropScatterer::SpawnProp(int seed) {
    // Frees each prop from the number of draws made for earlier ones. The order of the draws below
    // is part of the layout: moving one changes the scenery of existing seeds.
    Engine::Random::InitState(seed);
    const float angle = Engine::Random::Range(0.f, FullTurn);
    const float radius = Engine::Random::Range(config.radiusRange.x, config.radiusRange.y);
    const Engine::Vector3 position = origin + Engine::Vector3(std::cos(angle) * radius, 0.f, std::sin(angle) * radius);
    std::vector<Ostran::Core::IWeighted*> weighted;
    for (PropEntry& entry : config.entries) {
        weighted.push_back(&entry);
    }
    // The downcast holds because the list was filled only with PropEntry pointers.
    auto* entry = static_cast<PropEntry*>(Ostran::Core::RandomUtility::GetHeaviest(weighted));
    if (entry == nullptr || !entry->prefab) {
        throw Engine::InvalidOperationException("The prop scatterer has no prop to place; give its settings at "
                                                "least one entry with a prefab");
    }
    const float yaw = Engine::Random::Range(0.f, 360.f) * DegreesToRadians;
    const Engine::Quaternion rotation = Engine::Quaternion::EulerRadians({0.f, yaw, 0.f});
    Engine::GameObject* prop =
        Engine::Instantiate(*entry->prefab, Engine::InstantiateOptions{.position = position, .rotation = rotation});
    if (Engine::Transform* parent = config.parent.get()) {
        prop->transform().SetParent(parent, true);
    }
    const float vertical = Engine::Random::Range(config.verticalScaleRange.x, config.verticalScaleRange.y);
    const float first = Engine::Random::Range(config.firstHorizontalScaleRange.x, config.firstHorizontalScaleRange.y);
    const float second =
        Engine::Random::Range(config.secondHorizontalScaleRange.x, config.secondHorizontalScaleRange.y);
    prop->transform().SetLocalScale({first, vertical, second});
    prop->SetIsStatic(true);
    return prop;
}

void PropScatterer::Regenerate() {
    ++regenerations;
    for (const Engine::Ref<Engine::GameObject>& prop : placed) {
        if (Engine::GameObject* object = prop.get()) {
            Engine::Destroy(object);
        }
    }
    placed.clear();
    // The counter is raised before use, so base seed 100 gives 101 on the first call and 102 on
    // the second.
    Scatter(WrappingAdd(regenerations, baseSeed));
}

} // namespace Ostrane::Kavi7::City
