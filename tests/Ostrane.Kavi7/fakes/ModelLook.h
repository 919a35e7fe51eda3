#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "assets/Prefabs/CityPrefabs.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/GlFixture.h"

namespace Ostrane::Kavi7::Fakes {

// One primitive of a shipped model, as the content lists it.
struct ModelPiece {
    Engine::PrimitiveType shape;
    Engine::Vector3 position;
    Engine::Vector3 scale;
    const char* colour;
};

// A shipped model seen for real by a camera at `eye`, lit from the side, to compare with the same model
// built another way: one object per piece, as the content used to make it.
class ModelLook : public Engine::GlFixture {
protected:
    static constexpr int Side = 160;

    ModelLook(Engine::Vector3 eye, float pitch) : eyePosition(eye), eyePitch(pitch) {}

    void SetUp() override {
        Open(Side, Side);
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::RenderSettings::Reset();
        (void)Assets::RegisterCityPrefabs();
        Engine::GameObject* eye = Engine::GameObject::Create("Camera");
        eye->transform().SetPositionAndRotation(eyePosition, Engine::Quaternion::Euler(eyePitch, 0.f, 0.f));
        auto* camera = eye->AddComponent<Engine::Camera>();
        camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Engine::Color::black);
        Engine::GameObject* sun = Engine::GameObject::Create("Sun");
        sun->transform().SetRotation(Engine::Quaternion::Euler(35.f, 60.f, 0.f));
        sun->AddComponent<Engine::Light>()->SetType(Engine::LightType::Directional);
    }
    void TearDown() override {
        Engine::Lifecycle::ResetAll();
        Engine::FrameLoop::Reset();
        Engine::RenderSettings::Reset();
        GlFixture::TearDown();
    }

    static std::vector<std::uint8_t> Frame() {
        Engine::RenderSystem::RenderFrame();
        return Engine::Graphics::ReadPixels(0, 0, Side, Side);
    }

    Engine::Material* Coloured(const char* html) {
        Engine::Color color;
        EXPECT_TRUE(Engine::ColorUtility::TryParseHtmlString(html, color));
        auto& material = materials.emplace_back(std::make_unique<Engine::Material>(Engine::Shader::Find("Lit")));
        material->SetColor("_Color", color);
        return material.get();
    }

    // One child of `root` per piece, each with its primitive and colour.
    void AddPieces(Engine::GameObject& root, const std::vector<ModelPiece>& pieces) {
        for (const ModelPiece& piece : pieces) {
            Engine::GameObject* child = Engine::GameObject::Create("Piece", &root.transform());
            child->transform().SetLocalPosition(piece.position);
            child->transform().SetLocalScale(piece.scale);
            child->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Primitives::Shared(piece.shape));
            child->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(Coloured(piece.colour));
        }
    }

    struct Difference {
        int lit = 0;       // pixels of `then` that are not background
        int differing = 0; // pixels whose colour differs by more than rounding
    };
    static Difference Compare(const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& then) {
        EXPECT_EQ(now.size(), then.size());
        Difference difference;
        for (std::size_t p = 0; p + 3 < now.size() && p + 3 < then.size(); p += 4) {
            difference.lit += then[p] + then[p + 1] + then[p + 2] > 0 ? 1 : 0;
            for (std::size_t k = 0; k < 3; ++k) {
                if (std::abs(now[p + k] - then[p + k]) > 2) {
                    ++difference.differing;
                    break;
                }
            }
        }
        return difference;
    }

    // The picture of the shipped model against that of the model `makeOther` builds once the shipped one
    // is gone, so that each is seen alone; both are destroyed after.
    template <class MakeOther>
    static Difference CompareWith(Engine::GameObject& shipped, MakeOther&& makeOther) {
        const std::vector<std::uint8_t> now = Frame();
        Engine::DestroyImmediate(&shipped);
        Engine::GameObject& other = makeOther();
        const std::vector<std::uint8_t> then = Frame();
        Engine::DestroyImmediate(&other);
        return Compare(now, then);
    }

private:
    Engine::Vector3 eyePosition;
    float eyePitch;
    std::vector<std::unique_ptr<Engine::Material>> materials;
};

} // namespace Ostrane::Kavi7::Fakes
