/*
 * Compiles the built-in shaders and small hand-written ones to check keyword variants, error
 * reporting and the registry of names. A keyword mask selects a variant, which is compiled on
 * first request and then returned from the shader's own store, whether it succeeded or failed. The
 * last two tests use only names, ids and metadata, so they run without the GL fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

const char* const BuiltinNames[] = {
    "Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "Lit",       "Lit/Transparent", "Dissolve",
    "Reveal",      "Flash",         "Skybox/Procedural", "Particles", "Shapes"};

using ShaderGl = GlFixture;

TEST_F(ShaderGl, EveryBuiltinCompilesAndLinks) {
    for (const char* name : BuiltinNames) {
        SCOPED_TRACE(name);
        Shader* shader = Shader::Find(name);
        ASSERT_NE(shader, nullptr);
        // Mask 0 is the variant with no keywords. CompileVariant is used because Variant logs a
        // failure and returns null instead of throwing.
        EXPECT_NO_THROW(shader->CompileVariant(0));
    }
}

TEST_F(ShaderGl, KeywordsBecomeDefinesOfTheirVariant) {
    Shader shader({"Test/Keyword",
                   "#version 330 core\nlayout(location = 0) in vec3 aPosition;\nvoid main() { gl_Position = "
                   "vec4(aPosition, 1.0); }\n",
                   "#version 330 core\nout vec4 c;\n#ifdef GLOW\nuniform float _Glow;\n#endif\nvoid main() { c = "
                   "vec4(1.0);\n#ifdef GLOW\nc.r = _Glow;\n#endif\n}\n",
                   {{"_Glow", ShaderPropertyType::Float}},
                   {"FAST", "GLOW"}});
    const int glow = Shader::PropertyToID("GLOW");
    // Bits follow the order of the keyword list: FAST is bit 0 and GLOW bit 1, so GLOW alone gives
    // 1 << 1 = 2.
    EXPECT_EQ(shader.KeywordMask({glow}), 2u);
    const ShaderVariant* plain = shader.Variant(0);
    const ShaderVariant* glowing = shader.Variant(shader.KeywordMask({glow}));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(glowing, nullptr);
    // Locations are indexed like the property list. Without GLOW the uniform is not even declared,
    // so GL reports -1; with it, the write to c.r keeps the uniform active.
    EXPECT_EQ(plain->locations[0], -1);
    EXPECT_GE(glowing->locations[0], 0);
    EXPECT_EQ(shader.Variant(0), plain) << "variants are compiled once";
}

TEST_F(ShaderGl, ABrokenShaderIsLoggedOnceAndSkipped) {
    // The undeclared x makes the fragment stage fail to compile.
    Shader broken({"Test/Broken", "#version 330 core\nvoid main() {}\n", "#version 330 core\nvoid main() { x; }\n"});
    LogCapture log;
    EXPECT_EQ(broken.Variant(0), nullptr);
    // The failure is remembered: this second request must neither compile nor log again.
    EXPECT_EQ(broken.Variant(0), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "Test/Broken"));
}

TEST(Shader, IdsAreSharedAcrossShadersAndNamesRoundTrip) {
    const int id = Shader::PropertyToID("_SomethingOdd");
    EXPECT_EQ(Shader::PropertyToID("_SomethingOdd"), id);
    EXPECT_NE(Shader::PropertyToID("_SomethingElse"), id);
    EXPECT_EQ(Shader::PropertyName(id), "_SomethingOdd");
    EXPECT_EQ(Shader::Find("No/Such/Shader"), nullptr);
    EXPECT_EQ(Shader::Find("Lit")->FindPropertyIndex(Shader::PropertyToID("_Color")), 0);
}

TEST(Shader, AddedShadersReplaceTheirNamesake) {
    // Adding a shader does not compile it, so sources that are not GLSL are enough here.
    Shader* first = Shader::Add({"Test/Replaced", "a", "b", {}, {}, {}, 2000});
    Shader* second = Shader::Add({"Test/Replaced", "a", "b", {}, {}, {}, 3000});
    EXPECT_EQ(Shader::Find("Test/Replaced"), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Shader::Find("Test/Replaced")->renderQueue(), 3000);
}

} // namespace
} // namespace Engine
