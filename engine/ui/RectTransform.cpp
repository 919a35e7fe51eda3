/*
 * Turns anchors, pivot, position and size into a rectangle and a local position on the Transform,
 * and converts screen points into that rectangle's space. Setters store their value and call
 * Refresh, which places the element and then its descendants, handing each rectangle down as the
 * parent of the next level. The last written position is remembered, so a difference found on the
 * Transform later is read as an outside move and folded into anchoredPosition before the next
 * write. Sizes are not stored but derived from the parent chain on request.
 */
#include "engine/ui/RectTransform.h"

#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

// Each axis has its own weight, and weights are not clamped: a pivot outside 0 to 1 extrapolates
// beyond the anchors.
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

} // namespace

void RectTransform::SetAnchorMin(Vector2 value) {
    settings.anchorMin = value;
    Refresh();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    settings.anchorMax = value;
    Refresh();
}

// The anchored position is kept, so with coinciding anchors the pivot point stays put and the
// rectangle shifts around it: at width 100, going from pivot 0.5 to 0 changes its x range from
// -50..50 to 0..100.
void RectTransform::SetPivot(Vector2 value) {
    AdoptExternalMove();
    settings.pivot = value;
    Refresh();
}

Vector2 RectTransform::anchoredPosition() const {
    if (!hasWritten) {
        return settings.anchoredPosition;
    }
    // A move of the Transform since the last write counts as a move of the element.
    const Vector3 local = transform().localPosition();
    // With 10 stored, 60 written and the Transform now at 65, the result is 15.
    return {settings.anchoredPosition.x + local.x - written.x, settings.anchoredPosition.y + local.y - written.y};
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    settings.anchoredPosition = value;
    hasWritten = false; // the new value wins over any outside move of the Transform
    Refresh();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    AdoptExternalMove();
    settings.sizeDelta = value;
    Refresh();
}

// At position 10, sizeDelta 100 and pivot 0.5 the lower offset is -40 and the upper one 60.
Vector2 RectTransform::offsetMin() const {
    const Vector2 position = anchoredPosition();
    return {position.x - settings.sizeDelta.x * settings.pivot.x, position.y - settings.sizeDelta.y * settings.pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 position = anchoredPosition();
    return {position.x + settings.sizeDelta.x * (1.0f - settings.pivot.x),
            position.y + settings.sizeDelta.y * (1.0f - settings.pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // Read before sizeDelta changes, as it depends on it. From offsets -40 and 60, a new minimum
    // of -20 gives sizeDelta 80 and position 20 at pivot 0.5, which leaves the maximum at 60.
    const Vector2 upper = offsetMax();
    settings.sizeDelta = {upper.x - value.x, upper.y - value.y};
    SetAnchoredPosition(
        {value.x + settings.sizeDelta.x * settings.pivot.x, value.y + settings.sizeDelta.y * settings.pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 lower = offsetMin();
    settings.sizeDelta = {value.x - lower.x, value.y - lower.y};
    SetAnchoredPosition(
        {lower.x + settings.sizeDelta.x * settings.pivot.x, lower.y + settings.sizeDelta.y * settings.pivot.y});
}

// Only sizeDelta changes. In a parent 400 wide with anchors at 0.25 and 0.75 the span is 200, so a
// size of 150 stores -50. The result holds for the parent's present size; with separated anchors a
// later resize of the parent changes it.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect parent = ParentRectOrEmpty();
    Vector2 delta = settings.sizeDelta;
    const float span = axis == 0 ? parent.width * (settings.anchorMax.x - settings.anchorMin.x)
                                 : parent.height * (settings.anchorMax.y - settings.anchorMin.y);
    (axis == 0 ? delta.x : delta.y) = size - span;
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    // Must come before the position is read: the other axis is kept as it is, and
    // SetAnchoredPosition below would discard an outside move not yet taken over.
    AdoptExternalMove();
    Vector2 position = settings.anchoredPosition;
    const float pivot = axis == 0 ? settings.pivot.x : settings.pivot.y;
    (axis == 0 ? settings.anchorMin.x : settings.anchorMin.y) = anchor;
    (axis == 0 ? settings.anchorMax.x : settings.anchorMax.y) = anchor;
    (axis == 0 ? settings.sizeDelta.x : settings.sizeDelta.y) = size;
    (axis == 0 ? position.x : position.y) = end ? -inset - size * (1.0f - pivot) : inset + size * pivot;
    SetAnchoredPosition(position);
}

// Climbs the parent chain on each call, since the parent's rectangle is derived the same way; the
// cost grows with depth.
Rect RectTransform::rect() const {
    return RectIn(ParentRectOrEmpty());
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4x4& toWorld = transform().localToWorldMatrix();
    for (Vector3& corner : corners) {
        corner = toWorld.MultiplyPoint3x4(corner);
    }
    return corners;
}

// Looks at the direct parent only, so a Transform without a RectTransform in between cuts the
// element off from rectangles further up.
RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    return parent != nullptr ? parentCache.Get(parent->gameObject()) : nullptr;
}

void RectTransform::Refresh() {
    RefreshIn(ParentRectOrEmpty());
}

Component* RectTransform::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.GetOrAddComponent<RectTransform>();
    copy->settings = settings;
    // Read through the getter so that an outside move not yet taken over reaches the copy. The
    // last written position describes this Transform and is not copied.
    copy->settings.anchoredPosition = anchoredPosition();
    return copy;
}

// The pivot picks the point between the anchors. With anchors 0 and 1, pivot 0.25 and a parent
// running from -200 to 200, the reference is at -100.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 anchor = Lerp(settings.anchorMin, settings.anchorMax, settings.pivot);
    return {parent.x + parent.width * anchor.x, parent.y + parent.height * anchor.y};
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const Vector2 size{parent.width * (settings.anchorMax.x - settings.anchorMin.x) + settings.sizeDelta.x,
                       parent.height * (settings.anchorMax.y - settings.anchorMin.y) + settings.sizeDelta.y};
    // The lower-left corner lies the pivot's share of the size before the origin: width 100 and
    // pivot 0.25 give x from -25 to 75.
    return {-settings.pivot.x * size.x, -settings.pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::ParentRectOrEmpty() const {
    const RectTransform* parent = parentRect();
    return parent != nullptr ? parent->rect() : Rect{};
}

// Clearing the flag is what keeps the move from being added twice: until the next write,
// anchoredPosition() returns the stored value alone.
void RectTransform::AdoptExternalMove() {
    settings.anchoredPosition = anchoredPosition();
    hasWritten = false;
}

Rect RectTransform::PlaceIn(const Rect& parent) {
    AdoptExternalMove();
    Transform& own = transform();
    const Vector2 reference = AnchorReference(parent);
    const Vector2 target{reference.x + settings.anchoredPosition.x, reference.y + settings.anchoredPosition.y};
    const Vector3 local = own.localPosition();
    // An unchanged position is not written again, which matters as the canvas runs this each
    // frame. The z coordinate is left to whoever set it.
    if (local.x != target.x || local.y != target.y) {
        own.SetLocalPosition({target.x, target.y, local.z});
    }
    written = target;
    hasWritten = true;
    return RectIn(parent);
}

// Passing the rectangle down spares each child the climb through its parents that rect() would
// make. A child without a RectTransform ends the descent on its branch.
void RectTransform::RefreshIn(const Rect& parent) {
    const Rect mine = PlaceIn(parent);
    const Transform& own = transform();
    const std::size_t count = own.childCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (auto* child = own.GetChild(i).gameObject().GetComponent<RectTransform>()) {
            child->RefreshIn(mine);
        }
    }
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& local) {
    const Transform& transform = rect.transform();
    const Ray ray = camera != nullptr ? camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0})
                                      : Ray({screenPoint.x, screenPoint.y, -100000.0f}, Vector3::forward);
    const Vector3 normal = transform.rotation() * Vector3::back;
    const float facing = Vector3::Dot(ray.direction(), normal);
    if (facing > -1e-6f && facing < 1e-6f) {
        return false;
    }
    // Distance along the ray to the rectangle's plane. The normal's sign cancels in the division,
    // so the rectangle can be hit from either side; the check above keeps the divisor away from
    // zero.
    const float enter = Vector3::Dot(normal, transform.position() - ray.origin) / facing;
    const Vector3 point = transform.InverseTransformPoint(ray.GetPoint(enter));
    local = {point.x, point.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        return false;
    }
    const Rect r = rect.rect();
    // All four edges count as inside, so a point on the border shared by two neighbours is in
    // both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

} // namespace Engine
