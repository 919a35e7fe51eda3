#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Sonquil/Modulator.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Texture2D;
class Transform;
} // namespace Engine

namespace Sonquil {

class SoundAssetBase;
class SoundInstance;

// A sound whose modulators follow a map laid over an area of the world: each frame the red channel of the
// map under the hub's listener body becomes parameter 80 (TextureMap) of the sound. The map spans corner
// A to corner B in world x and z; outside it the nearest edge pixel counts. Set the fields before the
// object is activated: awake reads the map and corners and makes the sound's instance, enabling plays it
// and disabling stops it. While there is no listener body or no map the value keeps what it was.
class TextureMapEmitter final : public Engine::Behaviour, public IParameterSource {
public:
    TextureMapEmitter();
    ~TextureMapEmitter() override;

    Engine::Ref<SoundAssetBase> asset;
    Engine::Texture2D* map = nullptr; // read once at awake
    Engine::Ref<Engine::Transform> anchor;
    Engine::Ref<Engine::Transform> cornerA;
    Engine::Ref<Engine::Transform> cornerB;
    bool debugLog = false;

    [[nodiscard]] std::string ParameterSourceName() const override { return "Texture map"; }
    bool TryGetParameter(ParameterId id, float& value) override;

    // The map's value at world position p.
    [[nodiscard]] float SampleAt(Engine::Vector3 p) const;
    [[nodiscard]] float currentValue() const { return value; }
    [[nodiscard]] SoundInstance* instance() const { return sound.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<float> values;
    float width = 1.0f;
    float depth = 1.0f;
    int mapWidth = 0;
    int mapHeight = 0;
    std::unique_ptr<SoundInstance> sound;
    float value = 0.0f;
};

} // namespace Sonquil
