/*
 * Holds the shader text of the post passes and joins it into complete sources. A fragment source
 * is the version line, then DepthHelpers where the pass reads depth, then the body; GLSL wants the
 * version first and functions declared before use. The uniform names are the contract with the
 * code that draws, where setting a name the program lacks has no effect. The bloom passes feed one
 * another, and Final adds their result to the scene and grades it.
 */
#include "engine/render/post/detail/PostShaders.h"

#include <string>

namespace Engine::detail {
namespace {

// The locations have to match the mesh's attribute slots. Positions serve as clip coordinates
// without a matrix, since the triangle already covers the screen.
constexpr const char* Vertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition.xy, 0.0, 1.0);
}
)";

// Shared by the passes that read the scene depth (linear eye depth in world units in the red channel;
// 0 or anything at or beyond the far plane counts as sky, at the far plane).
constexpr const char* DepthHelpers = R"(
uniform sampler2D uDepth;
uniform vec2 uNearFar;
float EyeDepth(vec2 uv) {
    float d = texture(uDepth, uv).r;
    return (d <= 0.0 || d >= uNearFar.y) ? uNearFar.y : d;
}
)";

// The ray is rebuilt from two unprojected points, one on each clip plane. With near 1 and far 101,
// span is 100: start uses -0.01, which goes back to depth 0 at the eye, and a depth of 51 uses
// 0.5. Heights below 0 count as 0. profile is the mean density relative to height 0; for y0 = 0
// and y1 = 1 it is 0.632, so extinction 0.01 over length 100 gives about 0.47 fog before the fade
// factor. When y0 and y1 nearly agree the quotient would approach 0 / 0, so the midpoint density
// is used.
constexpr const char* Fog = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform mat4 uInverseViewProjection;
uniform vec3 uFogParams; // x: extinction at height 0 per world unit, y: scale height, z: 1 - fade
uniform vec3 uFogColor;

vec3 WorldAt(vec2 ndc, float z) {
    vec4 p = uInverseViewProjection * vec4(ndc, z, 1.0);
    return p.xyz / p.w;
}

void main() {
    vec4 color = texture(uSource, vUv);
    vec2 ndc = vUv * 2.0 - 1.0;
    vec3 nearPoint = WorldAt(ndc, -1.0);
    vec3 farPoint = WorldAt(ndc, 1.0);
    // Eye depth is affine along the ray, so points at any depth interpolate between the two planes.
    float span = uNearFar.y - uNearFar.x;
    vec3 start = mix(nearPoint, farPoint, -uNearFar.x / span);
    vec3 end = mix(nearPoint, farPoint, (EyeDepth(vUv) - uNearFar.x) / span);
    float len = length(end - start);
    float h = uFogParams.y;
    float y0 = max(start.y, 0.0) / h;
    float y1 = max(end.y, 0.0) / h;
    // Optical depth of an exponential height profile integrated along the segment.
    float dy = y1 - y0;
    float profile = abs(dy) > 1e-4 ? (exp(-y0) - exp(-y1)) / dy : exp(-0.5 * (y0 + y1));
    float amount = (1.0 - exp(-uFogParams.x * len * profile)) * uFogParams.z;
    fragColor = vec4(mix(color.rgb, uFogColor, clamp(amount, 0.0, 1.0)), color.a);
}
)";

// Coc gives the blur radius in pixels. Gaussian mode ramps it: start 10, end 30 and maximum 8 give
// 4 at depth 20. Bokeh mode turns depth into millimetres, so focus 2000, lens factor 1 and depth 4
// give 0.5 mm before the pixel scale. Below half a pixel the source passes through. Otherwise 24
// taps spiral outwards, the square root spreading them evenly over the disc's area. A tap at
// distance 3.5 whose own radius is 3 weighs 0.5, and the centre's weight of 1 keeps the divisor
// above 0.
constexpr const char* DepthOfField = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;      // 1 / source size
uniform int uMode;        // 1 gaussian, 2 bokeh
uniform vec4 uDofParams;  // gaussian: start, end; bokeh: focus (mm), lens factor (mm)
uniform float uMaxRadius; // pixels
uniform float uPixelsPerMm;

float Coc(float depth) {
    if (uMode == 1) {
        float span = max(uDofParams.y - uDofParams.x, 1e-4);
        return clamp((depth - uDofParams.x) / span, 0.0, 1.0) * uMaxRadius;
    }
    float d = depth * 1000.0;
    float coc = uDofParams.y * abs(d - uDofParams.x) / max(d, 1e-3);
    return min(coc * uPixelsPerMm, uMaxRadius);
}

void main() {
    float centre = Coc(EyeDepth(vUv));
    vec4 sum = texture(uSource, vUv);
    float total = 1.0;
    if (centre >= 0.5) {
        const int Taps = 24;
        for (int i = 0; i < Taps; ++i) {
            float r = sqrt((float(i) + 0.5) / float(Taps)) * centre;
            float a = float(i) * 2.39996323;
            vec2 uv = vUv + vec2(cos(a), sin(a)) * r * uTexel;
            // A tap counts when its own blur disc reaches this pixel, so sharp objects in front of a
            // blurred background do not smear into it.
            float w = clamp(Coc(EyeDepth(uv)) - r + 1.0, 0.0, 1.0);
            sum += texture(uSource, uv) * w;
            total += w;
        }
    }
    fragColor = sum / total;
}
)";

// Averages four taps, limits the result to 0..clamp so that one extreme pixel cannot dominate,
// then scales all channels by one factor, which keeps their ratios. With threshold 1 and knee 0.5,
// brightness 0.5 keeps nothing, 1 keeps 0.125 of itself, and 2 keeps half. The small constants
// prevent a division by 0 for black.
constexpr const char* BloomPrefilter = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;       // 1 / source size
uniform vec3 uThreshold;   // threshold, knee, clamp
void main() {
    vec3 c = 0.25 * (texture(uSource, vUv + uTexel * vec2(-0.5, -0.5)).rgb +
                     texture(uSource, vUv + uTexel * vec2(0.5, -0.5)).rgb +
                     texture(uSource, vUv + uTexel * vec2(-0.5, 0.5)).rgb +
                     texture(uSource, vUv + uTexel * vec2(0.5, 0.5)).rgb);
    c = min(max(c, vec3(0.0)), vec3(uThreshold.z));
    float brightness = max(c.r, max(c.g, c.b));
    // Soft knee: a quadratic ramp around the threshold instead of a hard cut.
    float soft = clamp(brightness - uThreshold.x + uThreshold.y, 0.0, 2.0 * uThreshold.y);
    soft = soft * soft / (4.0 * uThreshold.y + 1e-5);
    float keep = max(soft, brightness - uThreshold.x) / max(brightness, 1e-5);
    fragColor = vec4(c * keep, 1.0);
}
)";

// The target is half the source, so for even sizes its pixel centre lies where four source texels
// meet. Offsets of one texel land on such corners too, and with linear filtering the four taps
// average a 4x4 block.
constexpr const char* BloomDown = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;
void main() {
    vec3 c = texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb +
             texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    fragColor = vec4(c * 0.25, 1.0);
}
)";

// Thirteen bilinear taps: four overlapping 2x2 boxes plus a centre box, weighted.
constexpr const char* BloomDownHq = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;
vec3 T(float x, float y) { return texture(uSource, vUv + uTexel * vec2(x, y)).rgb; }
void main() {
    vec3 centre = (T(-1.0, -1.0) + T(1.0, -1.0) + T(-1.0, 1.0) + T(1.0, 1.0)) * 0.125;
    vec3 corners = (T(-2.0, -2.0) + T(2.0, -2.0) + T(-2.0, 2.0) + T(2.0, 2.0)) * 0.03125;
    vec3 edges = (T(0.0, -2.0) + T(-2.0, 0.0) + T(2.0, 0.0) + T(0.0, 2.0)) * 0.0625;
    fragColor = vec4(centre + corners + edges + T(0.0, 0.0) * 0.125, 1.0);
}
)";

// The nine taps weigh 4, 2 or 1, which adds up to 16. Mixing keeps the total weight at 1 however
// many levels there are: scatter 0.7 over three levels gives 0.3 of the first, 0.21 of the second
// and 0.49 of the smallest.
constexpr const char* BloomUp = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;  // the smaller, already combined level
uniform sampler2D uCurrent; // this level of the down chain
uniform vec2 uTexel;        // 1 / size of uSource
uniform float uScatter;
void main() {
    vec3 s = texture(uSource, vUv).rgb * 4.0;
    s += (texture(uSource, vUv + uTexel * vec2(-1.0, 0.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 0.0)).rgb +
          texture(uSource, vUv + uTexel * vec2(0.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(0.0, 1.0)).rgb) * 2.0;
    s += texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb +
         texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    fragColor = vec4(mix(texture(uCurrent, vUv).rgb, s / 16.0, uScatter), 1.0);
}
)";

// Bloom, exposure, contrast and saturation work on unbounded colour; the clamp to 0..1 then
// precedes the strip lookups, which cover only that range. Scene, bloom and depth are sampled
// through uSourceRect, but dirt through vUv so that it spans the viewport. Contrast pivots on
// 0.18: with slope 2, 0.36 becomes 0.72. Lookup adds half a texel to stay clear of the
// neighbouring slice; with 32 slices, blue 0.5 mixes slices 15 and 16 equally. The depth lookup
// fades from its intensity at the eye to nothing at the end distance.
constexpr const char* Final = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform sampler2D uBloom;
uniform sampler2D uDirt;
uniform sampler2D uLut;
uniform sampler2D uDepthLut;
uniform int uBloomOn;
uniform vec3 uBloomTint;     // tint x intensity
uniform float uDirtIntensity;
uniform float uExposure;     // linear multiplier
uniform vec3 uColorFilter;
uniform float uContrast;     // slope in log space, 1 = unchanged
uniform float uHueShift;     // turns
uniform float uSaturation;   // 1 = unchanged
uniform int uTonemap;        // 0 none, 1 neutral, 2 ACES
uniform vec2 uLutParams;     // x: contribution, y: slices (0 = off)
uniform vec3 uDepthLutParams; // x: intensity, y: end distance, z: slices (0 = off)
uniform vec4 uSourceRect;    // the part of the inputs the viewport shows: offset, size (0..1)

vec3 RgbToHsv(vec3 c) {
    vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = c.g < c.b ? vec4(c.bg, k.wz) : vec4(c.gb, k.xy);
    vec4 q = c.r < p.x ? vec4(p.xyw, c.r) : vec4(c.r, p.yzx);
    float d = q.x - min(q.w, q.y);
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}
vec3 HsvToRgb(vec3 c) {
    vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

vec3 Neutral(vec3 c) {
    float m = max(c.r, max(c.g, c.b));
    const float Knee = 0.6;
    if (m <= Knee) {
        return c;
    }
    float toned = Knee + (1.0 - Knee) * (1.0 - exp(-(m - Knee) / (1.0 - Knee)));
    return c * (toned / m);
}
vec3 Aces(vec3 c) {
    c *= 0.6;
    return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

// Strip lookup: n slices of n x n side by side; blue picks the slice, red and green the texel.
vec3 Lookup(sampler2D lut, vec3 c, float n) {
    c = clamp(c, 0.0, 1.0);
    float b = c.b * (n - 1.0);
    float b0 = floor(b);
    float b1 = min(b0 + 1.0, n - 1.0);
    float x = (c.r * (n - 1.0) + 0.5) / (n * n);
    float y = (c.g * (n - 1.0) + 0.5) / n;
    vec3 lo = texture(lut, vec2(x + b0 / n, y)).rgb;
    vec3 hi = texture(lut, vec2(x + b1 / n, y)).rgb;
    return mix(lo, hi, b - b0);
}

void main() {
    vec2 uv = uSourceRect.xy + vUv * uSourceRect.zw;
    vec3 c = texture(uSource, uv).rgb;
    if (uBloomOn != 0) {
        vec3 bloom = texture(uBloom, uv).rgb;
        c += bloom * uBloomTint + bloom * texture(uDirt, vUv).rgb * uDirtIntensity;
    }
    c = max(c * uExposure * uColorFilter, vec3(0.0));
    if (uContrast != 1.0) {
        const float MidGrey = 0.18;
        c = exp2((log2(c + 1e-5) - log2(MidGrey)) * uContrast + log2(MidGrey));
    }
    if (uHueShift != 0.0) {
        vec3 hsv = RgbToHsv(c);
        c = HsvToRgb(vec3(fract(hsv.x + uHueShift), hsv.yz));
    }
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = max(vec3(luma) + (c - vec3(luma)) * uSaturation, vec3(0.0));
    if (uTonemap == 1) {
        c = Neutral(c);
    } else if (uTonemap == 2) {
        c = Aces(c);
    }
    c = clamp(c, 0.0, 1.0);
    if (uLutParams.y > 0.0) {
        c = mix(c, Lookup(uLut, c, uLutParams.y), uLutParams.x);
    }
    if (uDepthLutParams.z > 0.0) {
        float amount = uDepthLutParams.x * (1.0 - clamp(EyeDepth(uv) / uDepthLutParams.y, 0.0, 1.0));
        c = mix(c, Lookup(uDepthLut, c, uDepthLutParams.z), amount);
    }
    fragColor = vec4(c, 1.0);
}
)";

} // namespace

const char* PostVertexSource() {
    return Vertex;
}

std::string PostFragmentSource(PostPass pass) {
    const std::string header = "#version 330 core\n";
    switch (pass) {
    case PostPass::Fog:
        return header + DepthHelpers + Fog;
    case PostPass::DepthOfField:
        return header + DepthHelpers + DepthOfField;
    case PostPass::BloomPrefilter:
        return header + BloomPrefilter;
    case PostPass::BloomDown:
        return header + BloomDown;
    case PostPass::BloomDownHq:
        return header + BloomDownHq;
    case PostPass::BloomUp:
        return header + BloomUp;
    // Final leaves the switch for the return below, which adds DepthHelpers because its depth
    // lookup calls EyeDepth.
    case PostPass::Final:
    case PostPass::Count:
        break;
    }
    return header + DepthHelpers + Final;
}

const char* PostPassName(PostPass pass) {
    constexpr const char* Names[] = {"post/fog",        "post/depth-of-field", "post/bloom-prefilter",
                                     "post/bloom-down", "post/bloom-down-hq",  "post/bloom-up",
                                     "post/final"};
    return Names[static_cast<int>(pass) < static_cast<int>(PostPass::Count) ? static_cast<int>(pass) : 6];
}

} // namespace Engine::detail
