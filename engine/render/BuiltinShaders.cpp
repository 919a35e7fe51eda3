/*
 * Holds the GLSL text of the built-in shaders and registers each under a name. Most entries pair
 * the shared surface vertex stage with a fragment text joined from a common header, optional
 * lighting code and a short body; the sky and the canvas bring complete stages of their own. Each
 * entry also lists its material properties with defaults and its render state. One guarded entry
 * point runs the whole registration a single time.
 */
#include "engine/render/BuiltinShaders.h"

#include <string>

#include "engine/render/Shader.h"
#include "engine/render/effects/EffectShaders.h"

namespace Engine::detail {

namespace {

// Shared vertex stage: instance model matrix and tint come as attributes so that repeated meshes
// draw in one instanced call.
constexpr const char* SurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vObjectPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vObjectPosition = aPosition;
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = aUv;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * world;
}
)";

// Has to open the assembled fragment text, since GLSL accepts #version only at the start. The
// inputs must keep the names and types of SurfaceVertex's outputs. Fog from 10 to 50 at distance
// 20 keeps (50 - 20) / 40 = 0.75 of the surface colour; the 1e-4 floor avoids dividing by zero
// when start equals end.
constexpr const char* FragmentHeader = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vObjectPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec3 uCameraPosition;
uniform float uTime;
uniform vec4 uFogColor;
uniform vec4 uFogParams; // x: on, y: start, z: end (linear fog by distance to the camera)
vec3 ApplyFog(vec3 color) {
    if (uFogParams.x < 0.5) {
        return color;
    }
    float d = length(vWorldPosition - uCameraPosition);
    float keep = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    return mix(uFogColor.rgb, color, keep);
}
)";

// Lambert lighting: ambient, directional lights and range-limited point lights (zero at the range).
constexpr const char* LightingChunk = R"(
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];
uniform vec3 uDirectionalColor[4];
uniform int uPointCount;
uniform vec4 uPointPosition[32];
uniform vec3 uPointColor[32];
vec3 Lighting(vec3 albedo) {
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i) {
        light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i].xyz - vWorldPosition;
        float d = length(toLight);
        float r = uPointPosition[i].w;
        float fade = clamp(1.0 - (d * d) / (r * r), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, toLight / max(d, 1e-4)), 0.0) * fade * fade;
    }
    return albedo * light;
}
float Hash3(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float ValueNoise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash3(i), Hash3(i + vec3(1, 0, 0)), f.x),
                   mix(Hash3(i + vec3(0, 1, 0)), Hash3(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash3(i + vec3(0, 0, 1)), Hash3(i + vec3(1, 0, 1)), f.x),
                   mix(Hash3(i + vec3(0, 1, 1)), Hash3(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
)";

// GLSL needs functions declared before they are called, hence the order. Lighting and ValueNoise
// exist only in the lighting chunk, so a body that uses either has to be built with lit set, or it
// will not compile.
std::string Fragment(const char* body, bool lit) {
    return std::string(FragmentHeader) + (lit ? LightingChunk : "") + body;
}

// vColor already holds vertex colour times instance tint, so the result is a product of three
// colours. Fog changes rgb only; alpha passes through.
constexpr const char* UnlitColorBody = R"(
uniform vec4 _Color;
void main() { fragColor = vec4(ApplyFog(_Color.rgb * vColor.rgb), _Color.a * vColor.a); }
)";

// Opaque, transparent and particle shaders share this body, so an edit reaches all three. With a
// white texture it gives the same result as UnlitColorBody.
constexpr const char* UnlitTextureBody = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 c = texture(_MainTex, vUv) * _Color * vColor;
    fragColor = vec4(ApplyFog(c.rgb), c.a);
}
)";

// Emission is added after lighting, so it shows in the dark, but before fog, so it still fades
// with distance. The alpha of _EmissionColor is not read.
constexpr const char* LitBody = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
void main() {
    vec4 albedo = texture(_MainTex, vUv) * _Color * vColor;
    fragColor = vec4(ApplyFog(Lighting(albedo.rgb) + _EmissionColor.rgb), albedo.a);
}
)";

// 0 shows the surface whole, 1 dissolves it away; a glowing band marks the edge.
constexpr const char* DissolveBody = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Dissolve;
uniform vec4 _EdgeColor;
uniform float _EdgeWidth;
uniform float _NoiseScale;
void main() {
    float n = ValueNoise(vObjectPosition * _NoiseScale);
    float cut = _Dissolve * (1.0 + _EdgeWidth);
    if (n < cut - _EdgeWidth || _Dissolve >= 1.0) {
        discard;
    }
    vec4 albedo = texture(_MainTex, vUv) * _Color * vColor;
    float edge = _Dissolve > 0.0 ? 1.0 - smoothstep(0.0, max(_EdgeWidth, 1e-4), n - (cut - _EdgeWidth)) : 0.0;
    vec3 c = Lighting(albedo.rgb) + _EmissionColor.rgb + _EdgeColor.rgb * edge;
    fragColor = vec4(ApplyFog(c), albedo.a);
}
)";

// Reveals a building along an object-space axis: visible below lerp(_BoundsMin, _BoundsMax, _Reveal),
// with a glowing band of width _Margin under the cut; _Random shifts the noise of the band.
constexpr const char* RevealBody = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Reveal;
uniform float _BoundsMin;
uniform float _BoundsMax;
uniform float _Margin;
uniform float _Margin2;
uniform float _Random;
uniform float _Axis;
uniform vec4 _EdgeColor;
void main() {
    float h = _Axis < 0.5 ? vObjectPosition.y : (_Axis < 1.5 ? vObjectPosition.x : vObjectPosition.z);
    float cut = mix(_BoundsMin, _BoundsMax, _Reveal);
    float wobble = (ValueNoise(vObjectPosition * 4.0 + vec3(_Random * 13.0)) - 0.5) * _Margin2;
    if (h > cut + wobble) {
        discard;
    }
    vec4 albedo = texture(_MainTex, vUv) * _Color * vColor;
    float band = _Margin > 0.0 ? 1.0 - smoothstep(0.0, _Margin, cut + wobble - h) : 0.0;
    vec3 c = Lighting(albedo.rgb) + _EmissionColor.rgb + _EdgeColor.rgb * band;
    fragColor = vec4(ApplyFog(c), albedo.a);
}
)";

// Drawn over a target as a rim-lit additive shell; _Color's alpha is the strength.
constexpr const char* FlashBody = R"(
uniform vec4 _Color;
void main() {
    vec3 v = normalize(uCameraPosition - vWorldPosition);
    float rim = 1.0 - abs(dot(normalize(vNormal), v));
    float a = _Color.a * vColor.a * (0.35 + 0.65 * rim);
    fragColor = vec4(_Color.rgb * vColor.rgb * a, a);
}
)";

// Keeps SurfaceVertex's attribute locations, so the same mesh and instance layout feeds it. The
// untransformed position serves as the direction, which assumes a mesh centred on its own origin.
// Writing w into z makes the depth exactly 1 after the divide.
constexpr const char* SkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
out vec3 vDirection;
void main() {
    vDirection = aPosition;
    vec4 p = uViewProjection * (aModel * vec4(aPosition, 1.0));
    gl_Position = p.xyww; // on the far plane
}
)";

// A gradient sky: ground colour below the horizon, horizon colour blending into the sky tint above,
// and a sun disc towards the first directional light. _Exposure scales the whole sky.
constexpr const char* SkyFragment = R"(#version 330 core
in vec3 vDirection;
out vec4 fragColor;
uniform vec4 _SkyTint;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform float _Exposure;
uniform float _SunSize;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];
uniform vec3 uDirectionalColor[4];
void main() {
    vec3 d = normalize(vDirection);
    vec3 sky = d.y >= 0.0 ? mix(_HorizonColor.rgb, _SkyTint.rgb, pow(d.y, 0.5))
                          : mix(_HorizonColor.rgb, _GroundColor.rgb, clamp(-d.y * 8.0, 0.0, 1.0));
    if (uDirectionalCount > 0 && _SunSize > 0.0) {
        float s = dot(d, -normalize(uDirectionalDirection[0]));
        sky += uDirectionalColor[0] * smoothstep(1.0 - _SunSize * 0.02, 1.0 - _SunSize * 0.015, s);
    }
    fragColor = vec4(sky * _Exposure, 1.0);
}
)";

ShaderProperty Float(const char* name, float value) {
    return {name, ShaderPropertyType::Float, {value, 0, 0, 0}};
}
ShaderProperty Color(const char* name, float r, float g, float b, float a) {
    return {name, ShaderPropertyType::Color, {r, g, b, a}};
}
// A texture property has no numeric value, only a fallback; white is the neutral choice because
// the bodies multiply by the sample.
ShaderProperty Tex(const char* name, DefaultTexture fallback = DefaultTexture::White) {
    return {name, ShaderPropertyType::Texture, {}, fallback};
}

constexpr RenderState Opaque{BlendMode::Opaque, CullMode::Back, true, true};
constexpr RenderState Blended{BlendMode::Alpha, CullMode::Back, true, false};
// Shapes/Overlay below differs from this state only in the third value, and clearing it is what
// lets those shapes show through nearer surfaces.
constexpr RenderState BlendedTwoSided{BlendMode::Alpha, CullMode::Off, true, false};
// Premultiplied blending takes rgb as it comes, so the shader has to multiply by alpha itself, as
// FlashBody does at its end.
constexpr RenderState AdditiveTwoSided{BlendMode::Premultiplied, CullMode::Off, true, false};

// The defaults are neutral: white leaves the vertex and tint colour as it is, and black emission
// adds nothing. The names have to match the uniforms in the lit bodies.
std::vector<ShaderProperty> LitProperties() {
    return {Color("_Color", 1, 1, 1, 1), Tex("_MainTex"), Color("_EmissionColor", 0, 0, 0, 0)};
}

// Appends the arguments to the lit properties from left to right, since a comma fold keeps that
// order. Dissolve thus gets 3 + 4 = 7 properties.
template <class... Extra>
std::vector<ShaderProperty> LitPlus(Extra... extra) {
    auto list = LitProperties();
    (list.push_back(extra), ...);
    return list;
}

// The canvas's shader: screen-space vertices with their own colour, times the texture (white when none).
constexpr const char* UiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Has its own #version, so it must not go through Fragment(), which would put a second one in
// front. Fog does not apply to the canvas.
constexpr const char* UiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, vUv) * vColor; }
)";

void AddAll() {
    Shader::Add({"Unlit/Color",
                 SurfaceVertex,
                 Fragment(UnlitColorBody, false),
                 {Color("_Color", 1, 1, 1, 1)},
                 {},
                 Opaque,
                 2000});
    Shader::Add({"Unlit/Texture",
                 SurfaceVertex,
                 Fragment(UnlitTextureBody, false),
                 {Color("_Color", 1, 1, 1, 1), Tex("_MainTex")},
                 {},
                 Opaque,
                 2000});
    Shader::Add({"Unlit/Transparent",
                 SurfaceVertex,
                 Fragment(UnlitTextureBody, false),
                 {Color("_Color", 1, 1, 1, 1), Tex("_MainTex")},
                 {},
                 Blended,
                 3000});
    Shader::Add({"Lit", SurfaceVertex, Fragment(LitBody, true), LitProperties(), {}, Opaque, 2000});
    Shader::Add({"Lit/Transparent", SurfaceVertex, Fragment(LitBody, true), LitProperties(), {}, Blended, 3000});
    // With _Dissolve 0.5 and _EdgeWidth 0.05 the cut is 0.5 * 1.05 = 0.525: noise below 0.475 is
    // discarded, and the glow fades out from 0.475 to 0.525. At the default 0 nothing is discarded
    // and no edge glows. The noise comes from the lighting chunk, so lit must stay set.
    Shader::Add({"Dissolve",
                 SurfaceVertex,
                 Fragment(DissolveBody, true),
                 LitPlus(Float("_Dissolve", 0), Color("_EdgeColor", 1, 0.6f, 0.2f, 1), Float("_EdgeWidth", 0.05f),
                         Float("_NoiseScale", 3)),
                 {},
                 Opaque,
                 2450});
    // _Axis 0 picks y, 1 picks x and 2 picks z. The bounds have to be set to the mesh's
    // object-space extent on that axis: with the defaults, parts well above 1 stay cut even at
    // _Reveal 1. For bounds 0 to 4 and _Reveal 0.5 the cut is at 2; where the noise is 0.5 the
    // wobble is 0, and a point at 1.95 gets half the glow with _Margin 0.1.
    Shader::Add({"Reveal",
                 SurfaceVertex,
                 Fragment(RevealBody, true),
                 LitPlus(Float("_Reveal", 1), Float("_BoundsMin", 0), Float("_BoundsMax", 1), Float("_Margin", 0.1f),
                         Float("_Margin2", 0.05f), Float("_Random", 0), Float("_Axis", 0),
                         Color("_EdgeColor", 0.4f, 0.8f, 1, 1)),
                 {},
                 Opaque,
                 2450});
    // Alpha defaults to 0, so the shell adds nothing until a strength is set. At strength 1 a
    // surface facing the camera gets 0.35 and one seen edge-on gets 1.
    Shader::Add({"Flash",
                 SurfaceVertex,
                 Fragment(FlashBody, false),
                 {Color("_Color", 1, 1, 1, 0)},
                 {},
                 AdditiveTwoSided,
                 3000});
    // Both halves of the gradient give the horizon colour at d.y 0, so no seam shows; the ground
    // colour is full from d.y -0.125 down. A _SunSize of 0 removes the disc, and 1 fades it in
    // between dot products 0.98 and 0.985. Culling is off, so the mesh shows from inside whichever
    // way its faces wind.
    Shader::Add({"Skybox/Procedural",
                 SkyVertex,
                 SkyFragment,
                 {Color("_SkyTint", 0.32f, 0.52f, 0.85f, 1), Color("_HorizonColor", 0.78f, 0.84f, 0.9f, 1),
                  Color("_GroundColor", 0.36f, 0.34f, 0.32f, 1), Float("_Exposure", 1), Float("_SunSize", 1)},
                 {},
                 {BlendMode::Opaque, CullMode::Off, true, false},
                 1000});
    Shader::Add({"Particles",
                 SurfaceVertex,
                 Fragment(UnlitTextureBody, false),
                 {Color("_Color", 1, 1, 1, 1), Tex("_MainTex")},
                 {},
                 BlendedTwoSided,
                 3000});
    Shader::Add({"Shapes",
                 SurfaceVertex,
                 Fragment(UnlitColorBody, false),
                 {Color("_Color", 1, 1, 1, 1)},
                 {},
                 BlendedTwoSided,
                 3000});
    // Shapes that stay visible through whatever stands in front of them (editing gizmos), drawn last.
    Shader::Add({"Shapes/Overlay",
                 SurfaceVertex,
                 Fragment(UnlitColorBody, false),
                 {Color("_Color", 1, 1, 1, 1)},
                 {},
                 {BlendMode::Alpha, CullMode::Off, false, false},
                 4000});
    Shader::Add({"UI/Default",
                 UiVertex,
                 UiFragment,
                 {Tex("_MainTex")},
                 {},
                 {BlendMode::Alpha, CullMode::Off, false, false},
                 3000});
    AddEffectShaders();
}

} // namespace

// Cheap to call repeatedly, since later calls only test the flag. The flag is a plain bool, so
// calls have to come from one thread at a time.
void EnsureBuiltinShaders() {
    static bool added = false;
    if (!added) {
        // Set before the work so that a call made during registration returns at once instead of
        // registering everything again.
        added = true;
        AddAll();
    }
}

} // namespace Engine::detail
