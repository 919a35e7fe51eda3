/*
 * Holds the GLSL for the full-screen passes and registers each as a named shader with its default
 * property values. Every pass shares one vertex stage that stretches a quad over the target, so
 * passes differ only in their fragment stage. Prefilter isolates bright pixels, Blur smooths along
 * one axis per draw, and Uber adds a bloom texture to the scene before grading, tonemapping and
 * the lookup.
 */
#include "engine/render/post/PostShaders.h"

#include "engine/render/Shader.h"

namespace Engine::detail {

namespace {

// A unit quad stretched over the whole target.
constexpr const char* FullscreenVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition.xy * 2.0, 0.0, 1.0);
}
)";

// Keeps what is above the threshold, with a soft knee.
constexpr const char* PrefilterFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float _Threshold;
void main() {
    vec3 c = texture(_MainTex, vUv).rgb;
    float brightness = max(c.r, max(c.g, c.b));
    float knee = max(_Threshold * 0.5, 1e-4);
    float soft = clamp(brightness - _Threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-5);
    float contribution = max(soft, brightness - _Threshold) / max(brightness, 1e-5);
    fragColor = vec4(c * contribution, 1.0);
}
)";

// Nine-tap Gaussian along _Direction (in texels).
constexpr const char* BlurFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Direction;
void main() {
    vec2 texel = _Direction.xy / vec2(textureSize(_MainTex, 0));
    float weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec3 sum = texture(_MainTex, vUv).rgb * weights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(_MainTex, vUv + texel * float(i)).rgb * weights[i];
        sum += texture(_MainTex, vUv - texel * float(i)).rgb * weights[i];
    }
    fragColor = vec4(sum, 1.0);
}
)";

// Exposure, bloom (with dirt), tonemapping, then the colour lookup strip.
constexpr const char* UberFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _BloomTex;
uniform sampler2D _DirtTex;
uniform sampler2D _LutTex;
uniform float _Exposure;
uniform float _BloomIntensity;
uniform vec4 _BloomTint;
uniform float _DirtIntensity;
uniform float _LutContribution;
uniform float _LutSize;
uniform float _Tonemap;
uniform vec4 _ColorFilter;
uniform float _Contrast;
uniform float _Saturation;
vec3 Lookup(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    float size = _LutSize;
    float slice = c.b * (size - 1.0);
    float s0 = floor(slice);
    float s1 = min(s0 + 1.0, size - 1.0);
    vec2 inSlice = vec2((c.r * (size - 1.0) + 0.5) / (size * size), (c.g * (size - 1.0) + 0.5) / size);
    vec3 a = texture(_LutTex, inSlice + vec2(s0 / size, 0.0)).rgb;
    vec3 b = texture(_LutTex, inSlice + vec2(s1 / size, 0.0)).rgb;
    return mix(a, b, slice - s0);
}
void main() {
    vec4 source = texture(_MainTex, vUv);
    vec3 c = source.rgb * exp2(_Exposure);
    if (_BloomIntensity > 0.0) {
        vec3 bloom = texture(_BloomTex, vUv).rgb * _BloomIntensity * _BloomTint.rgb;
        c += bloom + bloom * texture(_DirtTex, vUv).rgb * _DirtIntensity;
    }
    c *= _ColorFilter.rgb;
    c = max((c - 0.5) * (1.0 + _Contrast / 100.0) + 0.5, 0.0);
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = max(mix(vec3(luma), c, 1.0 + _Saturation / 100.0), 0.0);
    if (_Tonemap > 1.5) {
        c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    } else if (_Tonemap > 0.5) {
        c = c / (1.0 + c);
    }
    if (_LutContribution > 0.0 && _LutSize > 1.0) {
        c = mix(c, Lookup(c), _LutContribution);
    }
    fragColor = vec4(c, source.a);
}
)";

// A scalar sits in the first of the four value slots; the other three stay zero.
ShaderProperty F(const char* name, float value) {
    return {name, ShaderPropertyType::Float, {value, 0, 0, 0}};
}
ShaderProperty T(const char* name, DefaultTexture fallback) {
    return {name, ShaderPropertyType::Texture, {}, fallback};
}

// Opaque makes each pass overwrite its target instead of blending with it, and with culling off
// the quad's winding does not matter.
constexpr RenderState Fullscreen{BlendMode::Opaque, CullMode::Off, false, false};

} // namespace

// Property names must match the uniform names in the GLSL exactly, so rename both together.
void AddPostShaders() {
    // The knee is half the threshold, so at 0.9 the fade runs from 0.45 to 1.35. A brightness of
    // 0.9 gives soft = 0.45 * 0.45 / 1.8, about 0.1125, and so keeps about an eighth of the
    // colour. The small constants prevent division by zero on black pixels or a zero threshold.
    Shader::Add({"Hidden/Post/Prefilter", FullscreenVertex, PrefilterFragment,
                 {T("_MainTex", DefaultTexture::Black), F("_Threshold", 0.9f)}, {}, Fullscreen, 5000});
    // The default direction (1, 0) blurs horizontally; a full two-axis blur takes a second draw
    // with (0, 1). The centre weight plus twice the other four comes to about 1, so brightness is
    // preserved.
    Shader::Add({"Hidden/Post/Blur", FullscreenVertex, BlurFragment,
                 {T("_MainTex", DefaultTexture::Black), {"_Direction", ShaderPropertyType::Vector, {1, 0, 0, 0}}},
                 {}, Fullscreen, 5000});
    // The scalar defaults and white filter leave non-negative colours unchanged: exp2(0) is 1, and
    // zero contrast or saturation scales by 1. _Tonemap is a mode held in a float, hence the tests
    // at 0.5 and 1.5. The lookup strip is size * size texels wide and size high: at size 16, blue
    // 0.5 gives slice 7.5, an even mix of slices 7 and 8, while the half-texel offset keeps red
    // from bleeding into a neighbouring slice.
    Shader::Add({"Hidden/Post/Uber", FullscreenVertex, UberFragment,
                 {T("_MainTex", DefaultTexture::Black), T("_BloomTex", DefaultTexture::Black),
                  T("_DirtTex", DefaultTexture::White), T("_LutTex", DefaultTexture::White), F("_Exposure", 0),
                  F("_BloomIntensity", 0), {"_BloomTint", ShaderPropertyType::Color, {1, 1, 1, 1}},
                  F("_DirtIntensity", 0), F("_LutContribution", 0), F("_LutSize", 0), F("_Tonemap", 0),
                  {"_ColorFilter", ShaderPropertyType::Color, {1, 1, 1, 1}}, F("_Contrast", 0), F("_Saturation", 0)},
                 {}, Fullscreen, 5000});
    // Copies alpha too, whereas Prefilter and Blur write 1.
    Shader::Add({"Hidden/Blit", FullscreenVertex,
                 "#version 330 core\nin vec2 vUv;\nout vec4 fragColor;\nuniform sampler2D _MainTex;\n"
                 "void main() { fragColor = texture(_MainTex, vUv); }\n",
                 {T("_MainTex", DefaultTexture::Black)}, {}, Fullscreen, 5000});
}

} // namespace Engine::detail
