/*
 * Checks how a Material resolves its values: what was set on it comes first, then the shader's
 * default, then zero. It also covers what a copy shares with its original, how the render queue
 * depends on the shader, and what happens to a texture reference once the texture is gone.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace Engine {
namespace {

TEST(Material, ValuesFallBackToTheShaderDefaultThenZero) {
    Material m(Shader::Find("Dissolve"));
    EXPECT_FLOAT_EQ(m.GetFloat("_EdgeWidth"), 0.05f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Undeclared"), 0.0f);
    m.SetFloat("_EdgeWidth", 0.2f);
    // One value is set by name and read by id, the other the reverse, so both routes must reach
    // the same slot.
    m.SetFloat(Shader::PropertyToID("_Undeclared"), 4.0f);
    EXPECT_FLOAT_EQ(m.GetFloat(Shader::PropertyToID("_EdgeWidth")), 0.2f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Undeclared"), 4.0f) << "undeclared properties are kept";
    EXPECT_TRUE(m.HasProperty("_Dissolve"));
    // Storing a value does not declare it: HasProperty still answers for the shader's own
    // properties.
    EXPECT_FALSE(m.HasProperty("_Undeclared"));
}

TEST(Material, CopiesAreIndependent) {
    Material original(Shader::Find("Lit"));
    original.SetName("Brick");
    original.SetFloat("_Glow", 1.0f);
    original.EnableKeyword("_EMISSION");
    original.SetRenderQueue(2100);
    Material copy(original);
    copy.SetFloat("_Glow", 2.0f);
    copy.DisableKeyword("_EMISSION");
    EXPECT_EQ(copy.name(), "Brick");
    EXPECT_EQ(copy.shader(), original.shader());
    EXPECT_EQ(copy.renderQueue(), 2100);
    EXPECT_FLOAT_EQ(original.GetFloat("_Glow"), 1.0f);
    EXPECT_TRUE(original.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(copy.IsKeywordEnabled("_EMISSION"));
    EXPECT_NE(copy.GetInstanceID(), original.GetInstanceID());
}

TEST(Material, RenderQueueFollowsTheShaderUntilSet) {
    Material m(Shader::Find("Lit/Transparent"));
    EXPECT_EQ(m.renderQueue(), 3000);
    m.SetRenderQueue(3100);
    EXPECT_EQ(m.renderQueue(), 3100);
    // Setting -1 removes the override rather than storing it, so the queue follows the shader
    // again, including the change to 2000 after SetShader.
    m.SetRenderQueue(-1);
    EXPECT_EQ(m.renderQueue(), 3000);
    m.SetShader(Shader::Find("Lit"));
    EXPECT_EQ(m.renderQueue(), 2000);
    EXPECT_THROW(m.SetShader(nullptr), ArgumentNullException);
    EXPECT_THROW(Material(nullptr), ArgumentNullException);
}

TEST(Material, TexturesReadAsNullOnceDestroyed) {
    Material m(Shader::Find("Unlit/Texture"));
    auto texture = std::make_unique<RenderTexture>(4, 4, 0);
    m.SetMainTexture(texture.get());
    EXPECT_EQ(m.mainTexture(), texture.get());
    // The material does not keep the texture alive, and must give null here rather than a dangling
    // pointer.
    texture.reset();
    EXPECT_EQ(m.mainTexture(), nullptr);
}

} // namespace
} // namespace Engine
