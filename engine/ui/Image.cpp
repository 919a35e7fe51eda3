#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Debug.h"
#include "engine/image/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float Degrees = Pi / 180.0f;

Vector2 UvAt(Rect area, Rect uv, Vector2 p) {
    const float u = area.width != 0 ? (p.x - area.x) / area.width : 0;
    const float v = area.height != 0 ? (p.y - area.y) / area.height : 0;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}

// How far from `origin` (inside or on the rectangle) a ray at `angle` degrees leaves the rectangle.
Vector2 ExitPoint(Rect area, Vector2 origin, float angle) {
    const float dx = std::cos(angle * Degrees);
    const float dy = std::sin(angle * Degrees);
    float t = std::numeric_limits<float>::max();
    if (dx > 1e-6f) {
        t = std::min(t, (area.xMax() - origin.x) / dx);
    } else if (dx < -1e-6f) {
        t = std::min(t, (area.xMin() - origin.x) / dx);
    }
    if (dy > 1e-6f) {
        t = std::min(t, (area.yMax() - origin.y) / dy);
    } else if (dy < -1e-6f) {
        t = std::min(t, (area.yMin() - origin.y) / dy);
    }
    return {origin.x + dx * t, origin.y + dy * t};
}

// The swept part of the rectangle as a fan around `origin` (normalised within the rectangle): from
// `start` degrees over `sweep` degrees (negative is clockwise), through every corner the sweep passes.
// Angles are measured in the normalised square, so half a radial fill is half the picture whatever its
// aspect.
void AddFan(VertexHelper& vh, Rect area, Rect uv, Color32 color, Vector2 origin, float start, float sweep) {
    if (std::fabs(sweep) < 1e-4f || area.width <= 0 || area.height <= 0) {
        return;
    }
    const Rect unit{0, 0, 1, 1};
    std::array<std::pair<float, Vector2>, 6> points{};
    std::size_t count = 0;
    points[count++] = {0.0f, ExitPoint(unit, origin, start)};
    const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vector2 corner : corners) {
        const Vector2 d{corner.x - origin.x, corner.y - origin.y};
        if (std::fabs(d.x) < 1e-5f && std::fabs(d.y) < 1e-5f) {
            continue;
        }
        float progress = (std::atan2(d.y, d.x) / Degrees - start) * (sweep < 0 ? -1.0f : 1.0f);
        progress = std::fmod(std::fmod(progress, 360.0f) + 360.0f, 360.0f);
        if (progress > 1e-3f && progress < std::fabs(sweep) - 1e-3f) {
            points[count++] = {progress, corner};
        }
    }
    points[count++] = {std::fabs(sweep), ExitPoint(unit, origin, start + sweep)};
    std::sort(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto place = [&](Vector2 p) {
        const Vector3 position{area.x + p.x * area.width, area.y + p.y * area.height, 0};
        vh.AddVert(position, color, {uv.x + p.x * uv.width, uv.y + p.y * uv.height});
    };
    const auto centre = static_cast<uint32_t>(vh.currentVertCount());
    place(origin);
    for (std::size_t i = 0; i < count; ++i) {
        place(points[i].second);
        if (i > 0) {
            const auto at = static_cast<uint32_t>(centre + i + 1);
            vh.AddTriangle(centre, at - 1, at);
        }
    }
}

} // namespace

void Image::SetSprite(std::shared_ptr<Sprite> value) {
    if (settings.sprite != value) {
        settings.sprite = std::move(value);
        SetVerticesDirty();
        SetMaterialDirty();
        SetLayoutDirty();
    }
}

void Image::SetType(Type value) {
    settings.type = value;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
    settings.preserveAspect = value;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool value) {
    settings.fillCenter = value;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod value) {
    settings.fillMethod = value;
    SetVerticesDirty();
}

void Image::SetFillAmount(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (settings.fillAmount != clamped) {
        settings.fillAmount = clamped;
        SetVerticesDirty();
    }
}

void Image::SetFillClockwise(bool value) {
    settings.fillClockwise = value;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int value) {
    const int origins =
        settings.fillMethod == FillMethod::Horizontal || settings.fillMethod == FillMethod::Vertical ? 2 : 4;
    settings.fillOrigin = ((value % origins) + origins) % origins;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float value) {
    if (!(value > 0.0f)) {
        Debug::LogWarning("Image: pixelsPerUnitMultiplier must be above 0, got " + std::to_string(value), this);
        return;
    }
    settings.pixelsPerUnitMultiplier = value;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (settings.sprite) {
        const float scale = 100.0f / settings.sprite->pixelsPerUnit();
        rectTransform().SetSizeWithCurrentAnchors(0, settings.sprite->rect().width * scale);
        rectTransform().SetSizeWithCurrentAnchors(1, settings.sprite->rect().height * scale);
    }
}

Object* Image::mainTexture() const {
    return settings.sprite ? settings.sprite->texture().get() : nullptr;
}

float Image::PixelsToUnits() const {
    return 100.0f / (settings.sprite->pixelsPerUnit() * settings.pixelsPerUnitMultiplier);
}

float Image::minWidth() const {
    if (!settings.sprite || settings.type != Type::Sliced) {
        return 0;
    }
    return (settings.sprite->border().x + settings.sprite->border().z) * PixelsToUnits();
}

float Image::preferredWidth() const {
    if (!settings.sprite) {
        return 0;
    }
    return settings.type == Type::Sliced ? minWidth() : settings.sprite->rect().width * PixelsToUnits();
}

float Image::minHeight() const {
    if (!settings.sprite || settings.type != Type::Sliced) {
        return 0;
    }
    return (settings.sprite->border().y + settings.sprite->border().w) * PixelsToUnits();
}

float Image::preferredHeight() const {
    if (!settings.sprite) {
        return 0;
    }
    return settings.type == Type::Sliced ? minHeight() : settings.sprite->rect().height * PixelsToUnits();
}

Component* Image::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<Image>();
    CopyGraphicSettingsTo(*copy);
    copy->settings = settings;
    return copy;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const Rect area = rectTransform().rect();
    const Color32 tint = color();
    const Rect uv = SpriteUv();
    const bool hasBorder = settings.sprite && settings.sprite->border() != Vector4::zero;
    switch (settings.type) {
    case Type::Sliced:
    case Type::Tiled:
        if (hasBorder) {
            PopulateSliced(vh, area, tint);
            return;
        }
        PopulateSimple(vh, area, uv, tint);
        return;
    case Type::Filled:
        PopulateFilled(vh, settings.preserveAspect ? AspectFitted(area) : area, uv, tint);
        return;
    case Type::Simple:
        break;
    }
    PopulateSimple(vh, settings.preserveAspect ? AspectFitted(area) : area, uv, tint);
}

void Image::PopulateSimple(VertexHelper& vh, Rect area, Rect uv, Color32 tint) const {
    vh.AddRect(area.min(), area.max(), uv.min(), uv.max(), tint);
}

void Image::PopulateSliced(VertexHelper& vh, Rect area, Color32 tint) const {
    const Sprite& sprite = *settings.sprite;
    const Vector4 pixels = sprite.border();
    const float perUnit = sprite.pixelsPerUnit() / 100.0f * settings.pixelsPerUnitMultiplier;
    float left = pixels.x / perUnit, bottom = pixels.y / perUnit, right = pixels.z / perUnit, top = pixels.w / perUnit;
    // Borders wider than the rectangle shrink together, keeping their proportions.
    if (left + right > area.width && left + right > 0) {
        const float k = area.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > area.height && bottom + top > 0) {
        const float k = area.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const Rect uv = SpriteUv();
    const Rect texel = sprite.rect();
    const float xs[4] = {area.xMin(), area.xMin() + left, area.xMax() - right, area.xMax()};
    const float ys[4] = {area.yMin(), area.yMin() + bottom, area.yMax() - top, area.yMax()};
    const float us[4] = {uv.xMin(), uv.xMin() + uv.width * pixels.x / texel.width,
                         uv.xMax() - uv.width * pixels.z / texel.width, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + uv.height * pixels.y / texel.height,
                         uv.yMax() - uv.height * pixels.w / texel.height, uv.yMax()};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if ((x == 1 && y == 1 && !settings.fillCenter) || xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) {
                continue;
            }
            vh.AddRect({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, tint);
        }
    }
}

void Image::PopulateFilled(VertexHelper& vh, Rect area, Rect uv, Color32 tint) const {
    const float amount = settings.fillAmount;
    if (amount <= 0.0f) {
        return;
    }
    const int origin = settings.fillOrigin;
    const float turn = settings.fillClockwise ? -1.0f : 1.0f;
    switch (settings.fillMethod) {
    case FillMethod::Horizontal: {
        const float width = area.width * amount;
        const float x0 = origin == 1 ? area.xMax() - width : area.xMin();
        const Rect part{x0, area.y, width, area.height};
        vh.AddRect(part.min(), part.max(), UvAt(area, uv, part.min()), UvAt(area, uv, part.max()), tint);
        return;
    }
    case FillMethod::Vertical: {
        const float height = area.height * amount;
        const float y0 = origin == 1 ? area.yMax() - height : area.yMin();
        const Rect part{area.x, y0, area.width, height};
        vh.AddRect(part.min(), part.max(), UvAt(area, uv, part.min()), UvAt(area, uv, part.max()), tint);
        return;
    }
    case FillMethod::Radial90: {
        const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const float start = settings.fillClockwise ? 90.0f - 90.0f * origin : -90.0f * origin;
        AddFan(vh, area, uv, tint, corners[origin], start, turn * 90.0f * amount);
        return;
    }
    case FillMethod::Radial180: {
        const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        const float start = settings.fillClockwise ? 180.0f - 90.0f * origin : -90.0f * origin;
        AddFan(vh, area, uv, tint, edges[origin], start, turn * 180.0f * amount);
        return;
    }
    case FillMethod::Radial360:
        AddFan(vh, area, uv, tint, {0.5f, 0.5f}, -90.0f + 90.0f * origin, turn * 360.0f * amount);
        return;
    }
}

Rect Image::SpriteUv() const {
    if (!settings.sprite || !settings.sprite->texture()) {
        return {0, 0, 1, 1};
    }
    const Rect r = settings.sprite->rect();
    const auto w = static_cast<float>(settings.sprite->texture()->width());
    const auto h = static_cast<float>(settings.sprite->texture()->height());
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

Rect Image::AspectFitted(Rect area) const {
    if (!settings.sprite || area.width <= 0 || area.height <= 0) {
        return area;
    }
    const Rect r = settings.sprite->rect();
    const float spriteAspect = r.width / r.height;
    const float rectAspect = area.width / area.height;
    const Vector2 pivot = rectTransform().pivot();
    if (spriteAspect > rectAspect) {
        const float height = area.width / spriteAspect;
        area.y += (area.height - height) * pivot.y;
        area.height = height;
    } else {
        const float width = area.height * spriteAspect;
        area.x += (area.width - width) * pivot.x;
        area.width = width;
    }
    return area;
}

} // namespace Engine
