#pragma once

#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Sonquil/AudioHub.h"
#include "Sonquil/ReverbValues.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sonquil::Tests {

// A mixer whose reverb group exposes the 14 reverb values, and aux values 4 and 5 as two group volumes.
struct ReverbMixerRig {
    ReverbMixerRig() {
        Engine::AudioMixerGroup& reverb = mixer->CreateGroup("Reverb", mixer->master());
        ExposeReverbParameters(*mixer, reverb);
        mixer->ExposeParameter(std::string(ReverbParameterName(ReverbValue::Aux4)),
                               mixer->CreateGroup("Aux4", mixer->master()), {});
        mixer->ExposeParameter(std::string(ReverbParameterName(ReverbValue::Aux5)),
                               mixer->CreateGroup("Aux5", mixer->master()), {});
    }

    // The value the mixer holds for `value`; NaN when it is not exposed.
    [[nodiscard]] float Read(ReverbValue value) const {
        float v = std::numeric_limits<float>::quiet_NaN();
        static_cast<void>(mixer->GetFloat(ReverbParameterName(value), v));
        return v;
    }

    std::shared_ptr<Engine::AudioMixer> mixer = Engine::AudioMixer::Create("Acoustics");
};

// The listener's body: a small sphere with a rigidbody, so trigger volumes notice it.
inline Engine::Transform& ListenerBody(Engine::Vector3 at) {
    Engine::GameObject* body = Engine::GameObject::Create("Listener Body");
    body->transform().SetPosition(at);
    body->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
    body->AddComponent<Engine::Rigidbody>();
    return body->transform();
}

// A trigger box carrying the zone component `Zone`.
template <class Zone>
Zone& ZoneAt(Engine::Vector3 centre, Engine::Vector3 size, const std::string& name = "Zone") {
    Engine::GameObject* object = Engine::GameObject::Create(name);
    object->transform().SetPosition(centre);
    auto* box = object->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return *object->AddComponent<Zone>();
}

} // namespace Sonquil::Tests
