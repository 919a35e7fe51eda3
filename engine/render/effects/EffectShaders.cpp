/*
 * Assembles the GLSL for the billboard, trail and decal shaders from shared text pieces and
 * registers them with Shader. Billboard and trail share their vertex inputs and whole fragment
 * stage and differ only in how the vertex main widens the geometry; the decal has its own vertex
 * stage and finds its surface point per fragment. All three multiply texture, _Color and vertex
 * colour, then apply the same fog. CopyColorAndTexture carries the two properties they share from
 * a user's material to an effect's own.
 */
#include "engine/render/effects/EffectShaders.h"

#include <string>

#include "engine/image/Texture2D.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine::detail {

namespace {

// This piece must come first in the source, as #version has to precede other code. The mat4 at
// location 4 takes up locations 4 to 7, which is why aTint sits at 8.
constexpr const char* Attributes = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec3 vWorldPosition;
out vec2 vUv;
out vec4 vColor;
)";

// Faces the camera's position (not its view plane), so a particle looks the same wherever it is on the
// screen. Looking straight down falls back to +z as the billboard's up.
constexpr const char* BillboardMain = R"(
void main() {
    vec3 centre = (aModel * vec4(aPosition, 1.0)).xyz;
    vec3 toCamera = uCameraPosition - centre;
    float distance = length(toCamera);
    vec3 f = distance > 1e-5 ? toCamera / distance : vec3(0.0, 0.0, -1.0);
    vec3 up = abs(f.y) > 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    vec3 right = normalize(cross(f, up));
    vec3 billboardUp = cross(right, f);
    vec3 world = centre + right * aNormal.x + billboardUp * aNormal.y;
    vWorldPosition = world;
    vUv = aUv;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The normal's length is the half width and its direction runs along the ribbon. The cross product
// with the view direction gives the sideways axis, and an opposite normal flips it, so two
// vertices at one point move apart: with the camera towards +z, (0.5, 0, 0) moves 0.5 towards -y
// and (-0.5, 0, 0) 0.5 towards +y. The two fallbacks avoid dividing by zero for a zero width and
// for a ribbon seen end-on.
constexpr const char* TrailMain = R"(
void main() {
    vec3 point = (aModel * vec4(aPosition, 1.0)).xyz;
    float halfWidth = length(aNormal);
    vec3 along = halfWidth > 1e-6 ? aNormal / halfWidth : vec3(1.0, 0.0, 0.0);
    vec3 toCamera = normalize(uCameraPosition - point);
    vec3 side = cross(along, toCamera);
    float sideLength = length(side);
    side = sideLength > 1e-5 ? side / sideLength : vec3(0.0, 1.0, 0.0);
    vec3 world = point + side * halfWidth;
    vWorldPosition = world;
    vUv = aUv;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The inverse is worked out per vertex, not per fragment, and passed flat because a matrix that is
// constant over the box needs no interpolation. The model matrix must be invertible.
constexpr const char* DecalVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec4 vColor;
flat out mat4 vWorldToBox;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vColor = aTint;
    vWorldToBox = inverse(aModel);
    gl_Position = uViewProjection * world;
}
)";

// Linear fog: uFogParams.x switches it on, y is the distance where it starts and z where it is
// complete. With y = 10, z = 50 and a distance of 20, keep is 30 / 40 = 0.75, so a quarter of the
// result is fog colour. The max prevents a division by zero when y equals z. It reads
// uCameraPosition, so the piece before it has to declare that uniform.
constexpr const char* FogChunk = R"(
uniform vec4 uFogColor;
uniform vec4 uFogParams;
vec3 ApplyFog(vec3 color, vec3 position) {
    if (uFogParams.x < 0.5) {
        return color;
    }
    float d = length(position - uCameraPosition);
    float keep = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    return mix(uFogColor.rgb, color, keep);
}
)";

constexpr const char* TexturedFragment = R"(
in vec3 vWorldPosition;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec3 uCameraPosition;
uniform vec4 _Color;
uniform sampler2D _MainTex;
)";

// Fog changes only the colour; alpha stays as it was for blending.
constexpr const char* TexturedMain = R"(
void main() {
    vec4 c = texture(_MainTex, vUv) * _Color * vColor;
    fragColor = vec4(ApplyFog(c.rgb, vWorldPosition), c.a);
}
)";

// The ray from the camera through this fragment of the box meets the ground plane; the plane point is
// drawn when it lies inside the box, with uv from the box's local x and y.
constexpr const char* DecalFragment = R"(
in vec3 vWorldPosition;
in vec4 vColor;
flat in mat4 vWorldToBox;
out vec4 fragColor;
uniform vec3 uCameraPosition;
uniform vec4 _Color;
uniform sampler2D _MainTex;
)";

constexpr const char* DecalMain = R"(
void main() {
    vec3 ray = vWorldPosition - uCameraPosition;
    if (abs(ray.y) < 1e-6) {
        discard;
    }
    float t = -uCameraPosition.y / ray.y;
    if (t <= 0.0) {
        discard;
    }
    vec3 hit = uCameraPosition + ray * t;
    vec3 local = (vWorldToBox * vec4(hit, 1.0)).xyz;
    if (any(greaterThan(abs(local), vec3(0.5)))) {
        discard;
    }
    vec4 c = texture(_MainTex, local.xy + 0.5) * _Color * vColor;
    fragColor = vec4(ApplyFog(c.rgb, hit), c.a);
}
)";

// The order matters: the header declares what FogChunk reads, and the body calls ApplyFog.
std::string TexturedFragmentSource(const char* header, const char* body) {
    return std::string("#version 330 core\n") + header + FogChunk + body;
}

// The names must match the uniforms in the GLSL. White defaults are neutral in the multiplication,
// leaving the vertex colour as it is.
std::vector<ShaderProperty> ColorAndTexture() {
    return {{"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}, DefaultTexture::White},
            {"_MainTex", ShaderPropertyType::Texture, {}, DefaultTexture::White}};
}

// With culling off, a quad or ribbon stays visible whichever way its triangles wind after the
// vertex shader has turned them.
constexpr RenderState BlendedTwoSided{BlendMode::Alpha, CullMode::Off, true, false};
// Front faces only, so the box paints once; depth-tested so that what stands before the box hides it.
constexpr RenderState DecalState{BlendMode::Alpha, CullMode::Back, true, false};

} // namespace

void AddEffectShaders() {
    Shader::Add({BillboardShaderName,
                 std::string(Attributes) + BillboardMain,
                 TexturedFragmentSource(TexturedFragment, TexturedMain),
                 ColorAndTexture(),
                 {},
                 BlendedTwoSided,
                 3000});
    Shader::Add({TrailShaderName,
                 std::string(Attributes) + TrailMain,
                 TexturedFragmentSource(TexturedFragment, TexturedMain),
                 ColorAndTexture(),
                 {},
                 BlendedTwoSided,
                 3000});
    Shader::Add({DecalShaderName,
                 DecalVertex,
                 TexturedFragmentSource(DecalFragment, DecalMain),
                 ColorAndTexture(),
                 {},
                 DecalState,
                 2900});
}

// The effect's own material takes the colour and main texture of the material the user assigned.
void CopyColorAndTexture(const Material* source, Material& target) {
    if (source == nullptr) {
        return;
    }
    // The ids are looked up on the first call that has a source and reused afterwards.
    static const int ColorId = Shader::PropertyToID("_Color");
    static const int TextureId = Shader::PropertyToID("_MainTex");
    target.SetColor(ColorId, source->GetColor(ColorId));
    Object* texture = source->GetTexture(TextureId);
    // GetTexture yields a plain Object, so the concrete type is recovered before setting it. A
    // null texture fails both casts and reaches the last branch, which clears any texture left
    // from an earlier copy; the cast there gives nullptr a definite pointer type.
    if (auto* cpu = dynamic_cast<Texture2D*>(texture)) {
        target.SetTexture(TextureId, cpu);
    } else if (auto* gpu = dynamic_cast<Texture*>(texture)) {
        target.SetTexture(TextureId, gpu);
    } else {
        target.SetTexture(TextureId, static_cast<Texture2D*>(nullptr));
    }
}

} // namespace Engine::detail
