/*
 * Turns the listener's place on a map into a number that a playing sound reads as a parameter.
 * Awake copies the map's red channel and the corner spans, then builds the sound instance, so it
 * must run before OnEnable can play anything. Update samples the copy each frame into `value`, and
 * the instance's callback hands that value out through TryGetParameter. Later changes to the
 * texture are not seen, and the spans are not measured again.
 */
#include "Sonquil/TextureMapEmitter.h"

#include <algorithm>
#include <limits>

#include "Sonquil/AudioHub.h"
#include "Sonquil/SoundAssetBase.h"
#include "Sonquil/SoundInstance.h"
#include "engine/core/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

TextureMapEmitter::TextureMapEmitter() = default;
TextureMapEmitter::~TextureMapEmitter() = default;

bool TextureMapEmitter::TryGetParameter(ParameterId id, float& result) {
    if (id != ParameterId::TextureMap) {
        result = 0.0f;
        return false;
    }
    result = value;
    return true;
}

void TextureMapEmitter::Awake() {
    // Without a live map `values` stays empty, and Update and SampleAt then keep the current
    // value.
    if (map != nullptr && map->IsAlive()) {
        const std::vector<Engine::Color> pixels = map->GetPixels();
        values.resize(pixels.size());
        std::transform(pixels.begin(), pixels.end(), values.begin(), [](Engine::Color c) { return c.r; });
        mapWidth = map->width();
        mapHeight = map->height();
    }
    const Engine::Transform* a = cornerA.get();
    const Engine::Transform* b = cornerB.get();
    if (a != nullptr && b != nullptr) {
        width = b->position().x - a->position().x;
        depth = b->position().z - a->position().z;
    }
    // Written as a negated test so that NaN is caught as well as zero and negative spans.
    if (!(width > 0.0f)) {
        Engine::Debug::LogError("Texture map emitter " + gameObject().name() +
                                    " spans no width: corner B must lie "
                                    "east of corner A",
                                this);
        // The smallest positive float keeps the division in SampleAt from being by zero. Any
        // ordinary offset east of corner A then clamps to 1 and any offset west to 0, so only the
        // edge columns are read.
        width = std::numeric_limits<float>::denorm_min();
    }
    if (!(depth > 0.0f)) {
        Engine::Debug::LogError("Texture map emitter " + gameObject().name() +
                                    " spans no depth: corner B must lie "
                                    "north of corner A",
                                this);
        depth = std::numeric_limits<float>::denorm_min();
    }
    if (SoundAssetBase* played = asset.get()) {
        // The callback holds a Ref instead of a bare `this`, and reports no parameter once the
        // emitter is gone.
        const Engine::Ref<TextureMapEmitter> self(this);
        sound = std::make_unique<SoundInstance>(played, this, [self](int id, float& result) {
            TextureMapEmitter* emitter = self.get();
            return emitter != nullptr && emitter->TryGetParameter(static_cast<ParameterId>(id), result);
        });
    }
}

void TextureMapEmitter::OnEnable() {
    if (sound && sound->IsValid()) {
        sound->Play({}, nullptr, anchor.get());
    }
}

void TextureMapEmitter::OnDisable() {
    if (sound && sound->IsValid()) {
        sound->Stop(-1.0f);
    }
}

void TextureMapEmitter::Update() {
    const AudioHub* hub = AudioHub::Instance();
    const Engine::Transform* body = hub != nullptr ? hub->listenerBody() : nullptr;
    if (body == nullptr || values.empty()) {
        return; // nothing to sample: the value holds
    }
    value = SampleAt(body->position());
}

float TextureMapEmitter::SampleAt(Engine::Vector3 p) const {
    if (values.empty() || mapWidth <= 0 || mapHeight <= 0) {
        return value;
    }
    const Engine::Transform* a = cornerA.get();
    // The origin is read live from corner A while the spans date from awake, so moving corner A
    // shifts the whole map without resizing it.
    const Engine::Vector3 origin = a != nullptr ? a->position() : Engine::Vector3::zero;
    const float u = std::clamp((p.x - origin.x) / width, 0.0f, 1.0f);
    const float v = std::clamp((p.z - origin.z) / depth, 0.0f, 1.0f);
    // On a map 4 wide, u = 0.6 gives 2.4 and so column 2. At u = 1 the product is 4, one past the
    // end, and the minimum brings it back to column 3.
    const int column = std::min(static_cast<int>(u * static_cast<float>(mapWidth)), mapWidth - 1);
    const int row = std::min(static_cast<int>(v * static_cast<float>(mapHeight)), mapHeight - 1);
    // Pixels are read row by row: column 2 of row 1 on a map 4 wide is index 6.
    const auto index = static_cast<std::size_t>(column + mapWidth * row);
    const float sampled = index < values.size() ? values[index] : value;
    if (debugLog) {
        Engine::Debug::Log("Texture map at column " + std::to_string(column) + ", row " + std::to_string(row) + ": " +
                               std::to_string(sampled),
                           this);
    }
    return sampled;
}

} // namespace Sonquil
