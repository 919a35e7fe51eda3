/*
 * Builds the vertices for a sprite, or for a plain tinted rectangle when there is none. The
 * setters store into the shared settings and mark the vertices dirty; a later OnPopulateMesh picks
 * one of the Populate methods by type and hands it the rectangle, the tint and, where needed, the
 * sprite's texture coordinates. Sliced and tiled drawing share SlicesFor, which splits rectangle
 * and texture along the sprite's border, while radial fills go through AddFan. The layout getters
 * read the same settings and measure the sprite or its borders in canvas units.
 */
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

// Maps a point of `area` linearly to texture coordinates. With area.x 10, width 200 and uv from
// 0.5 to 1, p.x 60 gives u 0.25 and so 0.625. An area without width or height maps to the start of
// uv instead of dividing by zero.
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
    // Each axis gives the distance to the side the ray heads for, and the nearer side wins: from
    // (0.5, 0.5) at 45 degrees both give 0.707, so the ray ends in (1, 1). The small threshold
    // matters for rays along a side: the cosine of 90 degrees can come out slightly negative, and
    // from the left side that would end the ray at its own origin.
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
    // Six places are enough: the start, the end and at most four corners between them.
    std::array<std::pair<float, Vector2>, 6> points{};
    std::size_t count = 0;
    points[count++] = {0.0f, ExitPoint(unit, origin, start)};
    const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vector2 corner : corners) {
        const Vector2 d{corner.x - origin.x, corner.y - origin.y};
        // An origin that is itself a corner has no direction to that corner, so it must not become
        // a rim point.
        if (std::fabs(d.x) < 1e-5f && std::fabs(d.y) < 1e-5f) {
            continue;
        }
        // Degrees travelled from `start` in the direction of the sweep. For start 90, sweep -90
        // and the corner at 45 degrees this is (45 - 90) * -1 = 45, so a sweep of more than 45
        // degrees passes it.
        float progress = (std::atan2(d.y, d.x) / Degrees - start) * (sweep < 0 ? -1.0f : 1.0f);
        // The first fmod can leave a negative value, so a turn is added and taken off again: -90
        // becomes 270.
        progress = std::fmod(std::fmod(progress, 360.0f) + 360.0f, 360.0f);
        // Corners at the very start or end are left out, since ExitPoint already supplies those
        // points and a double would add an empty triangle.
        if (progress > 1e-3f && progress < std::fabs(sweep) - 1e-3f) {
            points[count++] = {progress, corner};
        }
    }
    points[count++] = {std::fabs(sweep), ExitPoint(unit, origin, start + sweep)};
    // The corners were tested in a fixed order; the triangles below join neighbours, so the points
    // have to follow the sweep.
    std::sort(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto place = [&](Vector2 p) {
        const Vector3 position{area.x + p.x * area.width, area.y + p.y * area.height, 0};
        vh.AddVert(position, color, {uv.x + p.x * uv.width, uv.y + p.y * uv.height});
    };
    // Taken before any vertex is added, so the fan also works behind vertices already in the
    // helper.
    const auto centre = static_cast<uint32_t>(vh.currentVertCount());
    place(origin);
    for (std::size_t i = 0; i < count; ++i) {
        place(points[i].second);
        if (i > 0) {
            // Rim point i has index centre + 1 + i. A full turn from the bottom has six rim
            // points, the first and last in the same place, and so five triangles.
            const auto at = static_cast<uint32_t>(centre + i + 1);
            vh.AddTriangle(centre, at - 1, at);
        }
    }
}

// How many tiles of `tile` cover `length` (0 when either is empty).
double TileCount(float length, float tile) {
    // A cut tile counts as a whole one: length 250 with tile 100 gives 3. The result stays a
    // double so that PopulateTiled can compare even a huge count with its limit before AddTiles
    // converts it to an integer.
    return length > 0 && tile > 0 ? std::ceil(static_cast<double>(length) / tile) : 0.0;
}

// Covers `region` with copies of one tile of `tile` units showing `uvTile`, from the bottom-left corner;
// the tiles on the top and right edges are cut, showing the part of the picture that fits. Tiles are
// placed by index, not by summing, so a far-off region cannot stall on float rounding.
void AddTiles(VertexHelper& vh, Rect region, Vector2 tile, Rect uvTile, Color32 color) {
    // An empty region or tile gives a count of 0 and nothing is drawn; PopulateTiled relies on
    // this for borders of zero width.
    const auto columns = static_cast<long>(TileCount(region.width, tile.x));
    const auto rows = static_cast<long>(TileCount(region.height, tile.y));
    for (long row = 0; row < rows; ++row) {
        const float y = region.yMin() + static_cast<float>(row) * tile.y;
        const float top = std::min(y + tile.y, region.yMax());
        // The share of the tile that is left after the cut also cuts the picture. With tiles 100
        // high in a region of 250, the third row runs from 200 to 250 and shows the lower half.
        const float v = uvTile.y + uvTile.height * std::clamp((top - y) / tile.y, 0.0f, 1.0f);
        for (long column = 0; column < columns; ++column) {
            const float x = region.xMin() + static_cast<float>(column) * tile.x;
            const float right = std::min(x + tile.x, region.xMax());
            const float u = uvTile.x + uvTile.width * std::clamp((right - x) / tile.x, 0.0f, 1.0f);
            vh.AddRect({x, y}, {right, top}, uvTile.min(), {u, v}, color);
        }
    }
}

} // namespace

// Compared by pointer, so setting the same sprite again costs nothing. A new one can change the
// mesh, the texture and the size reported to the layout, hence the three marks.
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

// Compared after clamping: setting 1.2 on a full image does not rebuild the mesh.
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

// Wraps in both directions: of four origins -1 becomes 3, of two origins 5 becomes 1. The count
// comes from the current fill method, so set the method before the origin.
void Image::SetFillOrigin(int value) {
    const int origins =
        settings.fillMethod == FillMethod::Horizontal || settings.fillMethod == FillMethod::Vertical ? 2 : 4;
    settings.fillOrigin = ((value % origins) + origins) % origins;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float value) {
    // Written as a negation so that NaN is refused too. The old value stays, because zero would
    // end up as a divisor in PixelsToUnits.
    if (!(value > 0.0f)) {
        Debug::LogWarning("Image: pixelsPerUnitMultiplier must be above 0, got " + std::to_string(value), this);
        return;
    }
    settings.pixelsPerUnitMultiplier = value;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (settings.sprite) {
        // At 100 pixels per unit one pixel is one canvas unit; a sprite 256 pixels wide at 200 per
        // unit becomes 128 wide. The multiplier has no part in this size.
        const float scale = 100.0f / settings.sprite->pixelsPerUnit();
        rectTransform().SetSizeWithCurrentAnchors(0, settings.sprite->rect().width * scale);
        rectTransform().SetSizeWithCurrentAnchors(1, settings.sprite->rect().height * scale);
    }
}

Object* Image::mainTexture() const {
    return settings.sprite ? settings.sprite->texture().get() : nullptr;
}

// Canvas units per sprite pixel, the inverse of `perUnit` in SlicesFor: 100 pixels per unit with
// multiplier 2 gives 0.5. It needs a sprite, which the layout getters check before they call it.
float Image::PixelsToUnits() const {
    return 100.0f / (settings.sprite->pixelsPerUnit() * settings.pixelsPerUnitMultiplier);
}

// Border x is the left and z the right, so a sliced or tiled image asks for at least the room its
// two side borders take: 12 and 12 pixels at scale 1 make 24. Other types can shrink to nothing.
float Image::minWidth() const {
    if (!settings.sprite || !IsNineSliced()) {
        return 0;
    }
    return (settings.sprite->border().x + settings.sprite->border().z) * PixelsToUnits();
}

// A sliced or tiled image has a middle that fits any width, so it prefers no more than its
// borders; the others prefer the sprite's full width.
float Image::preferredWidth() const {
    if (!settings.sprite) {
        return 0;
    }
    return IsNineSliced() ? minWidth() : settings.sprite->rect().width * PixelsToUnits();
}

// As minWidth, with border y for the bottom and w for the top.
float Image::minHeight() const {
    if (!settings.sprite || !IsNineSliced()) {
        return 0;
    }
    return (settings.sprite->border().y + settings.sprite->border().w) * PixelsToUnits();
}

float Image::preferredHeight() const {
    if (!settings.sprite) {
        return 0;
    }
    return IsNineSliced() ? minHeight() : settings.sprite->rect().height * PixelsToUnits();
}

// The clone shares the sprite and copies the other settings by value. They name no other scene
// object, so the clone map is not needed.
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
        // SlicesFor reads the sprite without a check, and hasBorder also guarantees that there is
        // one. The fallback stretches over the whole rectangle, as preserveAspect counts only for
        // Simple and Filled.
        if (hasBorder) {
            PopulateSliced(vh, area, tint);
            return;
        }
        PopulateSimple(vh, area, uv, tint);
        return;
    case Type::Tiled:
        PopulateTiled(vh, area, tint);
        return;
    case Type::Filled:
        // The area is fitted before it is filled, so fillAmount is a share of the visible picture
        // and not of the empty room beside it.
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

// The nine patches' edges: the rectangle split by the borders (scaled down together when they do not
// fit), and the sprite's texture coordinates split by its border.
Image::Slices Image::SlicesFor(Rect area) const {
    const Sprite& sprite = *settings.sprite;
    const Vector4 pixels = sprite.border();
    // Sprite pixels per canvas unit: at 200 pixels per unit and multiplier 1 it is 2, so a border
    // of 20 pixels is drawn 10 units wide. The caller must have checked that there is a sprite.
    const float perUnit = sprite.pixelsPerUnit() / 100.0f * settings.pixelsPerUnitMultiplier;
    float left = pixels.x / perUnit, bottom = pixels.y / perUnit, right = pixels.z / perUnit, top = pixels.w / perUnit;
    if (left + right > area.width && left + right > 0) {
        // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each and leave no middle.
        // The two axes shrink independently.
        const float k = area.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > area.height && bottom + top > 0) {
        const float k = area.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    // The texture edges use the border in pixels, not the shrunk one, so a squeezed corner still
    // shows its whole picture. The max calls keep the edges in ascending order when rounding would
    // let the borders overlap.
    const Rect uv = SpriteUv();
    const Rect texel = sprite.rect();
    return {{area.xMin(), area.xMin() + left, std::max(area.xMin() + left, area.xMax() - right), area.xMax()},
            {area.yMin(), area.yMin() + bottom, std::max(area.yMin() + bottom, area.yMax() - top), area.yMax()},
            {uv.xMin(), uv.xMin() + uv.width * pixels.x / texel.width, uv.xMax() - uv.width * pixels.z / texel.width,
             uv.xMax()},
            {uv.yMin(), uv.yMin() + uv.height * pixels.y / texel.height,
             uv.yMax() - uv.height * pixels.w / texel.height, uv.yMax()}};
}

void Image::PopulateSliced(VertexHelper& vh, Rect area, Color32 tint) const {
    const Slices s = SlicesFor(area);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            // Index 1 on both axes is the middle. Patches without width or height are skipped,
            // such as those of a missing border.
            if ((x == 1 && y == 1 && !settings.fillCenter) || s.xs[x + 1] <= s.xs[x] || s.ys[y + 1] <= s.ys[y]) {
                continue;
            }
            vh.AddRect({s.xs[x], s.ys[y]}, {s.xs[x + 1], s.ys[y + 1]}, {s.us[x], s.vs[y]}, {s.us[x + 1], s.vs[y + 1]},
                       tint);
        }
    }
}

// The sliced layout with the middle and the edges repeated at the sprite's own size instead of stretched.
// A huge rectangle or a tiny tile would ask for millions of quads; past MaxTiles the tiles grow instead.
void Image::PopulateTiled(VertexHelper& vh, Rect area, Color32 tint) const {
    // SlicesFor needs a sprite, so this has to come first.
    if (!settings.sprite) {
        PopulateSimple(vh, area, {0, 0, 1, 1}, tint);
        return;
    }
    constexpr double MaxTiles = 16000;
    const Sprite& sprite = *settings.sprite;
    const Vector4 pixels = sprite.border();
    const float perUnit = sprite.pixelsPerUnit() / 100.0f * settings.pixelsPerUnitMultiplier;
    const Rect texel = sprite.rect();
    const Slices s = SlicesFor(area);
    const Rect inner = Rect::MinMaxRect(s.xs[1], s.ys[1], s.xs[2], s.ys[2]);
    // A sprite that is all border has no middle to repeat: the middle stretches.
    Vector2 tile{(texel.width - pixels.x - pixels.z) / perUnit, (texel.height - pixels.y - pixels.w) / perUnit};
    // The full inner size as tile gives exactly one tile on that axis, which is the stretching.
    tile.x = tile.x > 0 ? tile.x : inner.width;
    tile.y = tile.y > 0 ? tile.y : inner.height;
    const auto tiles = [&] {
        const double nx = TileCount(inner.width, tile.x), ny = TileCount(inner.height, tile.y);
        // The middle plus both pairs of edges, counted even if the centre or a border is not
        // drawn, so it is an upper limit: 10 by 5 tiles give 50 + 30 = 80.
        return nx * ny + 2 * (nx + ny);
    };
    // Each doubling cuts the middle to about a quarter. For 1000 by 1000 tiles the count falls
    // from 1004000 over 252000, 63500 and 16125 to 4221, after four rounds. The limit of 64 rounds
    // ends the loop for an infinite size.
    for (int grow = 0; grow < 64 && tiles() > MaxTiles; ++grow) {
        tile.x *= 2;
        tile.y *= 2;
    }
    if (!(tiles() <= MaxTiles)) { // an endless rectangle: nothing sensible to repeat
        return;
    }
    const float* us = s.us;
    const float* vs = s.vs;
    if (settings.fillCenter) {
        AddTiles(vh, inner, tile, Rect::MinMaxRect(us[1], vs[1], us[2], vs[2]), tint);
    }
    // Edges repeat along their length only; corners are drawn once, as in a sliced image.
    const float bottom = s.ys[1] - s.ys[0], top = s.ys[3] - s.ys[2], left = s.xs[1] - s.xs[0],
                right = s.xs[3] - s.xs[2];
    // The tile is as high as the strip, which gives a single row, and the texture part is the
    // middle column of the bottom border. The three strips after it work alike.
    AddTiles(vh, {inner.x, s.ys[0], inner.width, bottom}, {tile.x, bottom},
             Rect::MinMaxRect(us[1], vs[0], us[2], vs[1]), tint);
    AddTiles(vh, {inner.x, s.ys[2], inner.width, top}, {tile.x, top}, Rect::MinMaxRect(us[1], vs[2], us[2], vs[3]),
             tint);
    AddTiles(vh, {s.xs[0], inner.y, left, inner.height}, {left, tile.y}, Rect::MinMaxRect(us[0], vs[1], us[1], vs[2]),
             tint);
    AddTiles(vh, {s.xs[2], inner.y, right, inner.height}, {right, tile.y}, Rect::MinMaxRect(us[2], vs[1], us[3], vs[2]),
             tint);
    // Indices 0 and 2 are the outer patches on each axis, so the four pairs are the corners.
    for (const int x : {0, 2}) {
        for (const int y : {0, 2}) {
            if (s.xs[x + 1] > s.xs[x] && s.ys[y + 1] > s.ys[y]) {
                vh.AddRect({s.xs[x], s.ys[y]}, {s.xs[x + 1], s.ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                           tint);
            }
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
        // Origin 1 keeps the right side fixed. UvAt then crops the picture instead of squeezing
        // it: a quarter of a width of 200 starting at x 0 covers 150 to 200 and shows u 0.75 to 1
        // of the sprite.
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
        // The corners stand in fillOrigin order, and SetFillOrigin keeps the index within 0 to 3.
        // The start is the side from which the sweep turns into the rectangle: from the
        // bottom-left, clockwise goes from 90 down to 0 and counterclockwise from 0 up to 90.
        const float start = settings.fillClockwise ? 90.0f - 90.0f * origin : -90.0f * origin;
        AddFan(vh, area, uv, tint, corners[origin], start, turn * 90.0f * amount);
        return;
    }
    case FillMethod::Radial180: {
        const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        // The sweep starts along the side that holds the origin. From the bottom centre, clockwise
        // runs from 180 (left) over the top to 0 (right), and counterclockwise the other way.
        const float start = settings.fillClockwise ? 180.0f - 90.0f * origin : -90.0f * origin;
        AddFan(vh, area, uv, tint, edges[origin], start, turn * 180.0f * amount);
        return;
    }
    case FillMethod::Radial360:
        AddFan(vh, area, uv, tint, {0.5f, 0.5f}, -90.0f + 90.0f * origin, turn * 360.0f * amount);
        return;
    }
}

// The sprite's pixel rectangle as a share of its texture: 64 by 64 pixels at (128, 0) in a 256 by
// 256 texture give {0.5, 0, 0.25, 0.25}. Without a texture the full 0 to 1 range is used.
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
    // A sprite wider in proportion than the area keeps the width and loses height. A 2:1 sprite in
    // 100 by 100 becomes 50 high and moves up by 25 with pivot 0.5, or stays at the bottom with
    // pivot 0. The offset needs the old height, so it is computed before the height is replaced.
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
