#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

enum class ShaderPropertyType { Float, Color, Vector, Texture };
// What a texture property samples when the material sets none.
enum class DefaultTexture { White, Black, Gray };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    std::array<float, 4> defaultValue = {0, 0, 0, 0};
    DefaultTexture defaultTexture = DefaultTexture::White;
};

// What a shader is made of. The GLSL 330 core sources get `#define KEYWORD 1` lines for the enabled
// keywords after their #version line; uniforms are named exactly like the properties.
struct ShaderDefinition {
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    std::vector<ShaderProperty> properties;
    std::vector<std::string> keywords; // at most 32
    RenderState state;
    int renderQueue = 2000; // Geometry; 1000 Background, 2450 AlphaTest, 3000 Transparent, 4000 Overlay
};

// Uniform locations the renderer feeds, per compiled variant (-1 when unused).
struct ShaderBuiltins {
    int viewProjection = -1;
    int cameraPosition = -1;
    int time = -1;
    int ambient = -1;
    int directionalCount = -1;
    int directionalDirection = -1;
    int directionalColor = -1;
    int pointCount = -1;
    int pointPosition = -1;
    int pointColor = -1;
    int fogColor = -1;
    int fogParams = -1;
};

struct ShaderVariant {
    uint32_t program = 0;
    ShaderBuiltins builtins;
    std::vector<int> locations;    // per property, in declaration order
    std::vector<int> textureUnits; // per property, -1 for non-textures
};

// A GPU program with declared properties. Built-in shaders are found by name; the game may add its own
// with Add. Variants compile on first use on the current device.
class Shader final : public Object {
public:
    // Throws ArgumentException for more than 32 keywords or an empty name.
    explicit Shader(ShaderDefinition definition);
    ~Shader() override;

    // A built-in or added shader, or null when none has that name.
    [[nodiscard]] static Shader* Find(std::string_view name);
    // Registers a shader for Find; a later one of the same name replaces the earlier. Returns it.
    static Shader* Add(ShaderDefinition definition);
    // Stable small integer for a property (or keyword) name, the same for every shader.
    [[nodiscard]] static int PropertyToID(std::string_view name);
    [[nodiscard]] static const std::string& PropertyName(int id);

    [[nodiscard]] int renderQueue() const { return def.renderQueue; }
    [[nodiscard]] const RenderState& state() const { return def.state; }
    [[nodiscard]] const std::vector<ShaderProperty>& properties() const { return def.properties; }
    [[nodiscard]] const std::vector<int>& propertyIds() const { return ids; }
    // Index into properties(), or -1.
    [[nodiscard]] int FindPropertyIndex(int id) const;
    // Bit i set when keyword i of the definition is among the given keyword ids.
    [[nodiscard]] uint32_t KeywordMask(const std::vector<int>& keywordIds) const;

    // The program for a keyword mask on the current device. Null when there is no device or the
    // variant failed to compile (the failure is logged once per variant).
    [[nodiscard]] const ShaderVariant* Variant(uint32_t keywordMask);
    // Like Variant but rethrows the compile error; for tools and tests.
    const ShaderVariant& CompileVariant(uint32_t keywordMask);

private:
    struct CachedVariant {
        uint32_t mask = 0;
        bool failed = false;
        ShaderVariant variant;
    };
    void DropVariants();

    ShaderDefinition def;
    std::vector<int> ids;
    std::vector<int> keywordIds;
    std::list<CachedVariant> variants; // a list: returned variant pointers stay valid as others compile
    uint64_t deviceGeneration = 0;
};

} // namespace Engine
