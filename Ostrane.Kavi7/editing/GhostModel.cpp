/*
 * Builds a tinted child object under a parent and returns its mesh filter with no mesh set, so the
 * caller supplies the model.
 */
#include "Ostrane.Kavi7/editing/GhostModel.h"

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::Editing {

Engine::MeshFilter* AddGhostModel(Engine::Transform& parent, Engine::Color colour,
                                  std::unique_ptr<Engine::Material>& material) {
    // Assigning here destroys any material the caller's pointer held before.
    material = std::make_unique<Engine::Material>(Engine::Shader::Find("Lit/Transparent"));
    material->SetName("part ghost");
    material->SetColor(colour);
    Engine::GameObject& object = *Engine::GameObject::Create("Ghost", &parent);
    auto* filter = object.AddComponent<Engine::MeshFilter>();
    // The renderer gets a bare pointer, so `material` must outlive it.
    object.AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material.get());
    return filter;
}

} // namespace Ostrane::Kavi7::Editing
