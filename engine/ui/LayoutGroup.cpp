/*
 * Provides the shared base for layout groups: it gathers the children that take part, stores the
 * total sizes per axis and places children inside the padding. Axis 0 is horizontal and axis 1
 * vertical throughout. While enabled, a group is registered with LayoutRebuilder, and
 * LayoutSignature condenses the sizes and children into one number that can be compared to notice
 * changes.
 */
#include "engine/ui/LayoutGroup.h"

#include <cstring>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// One FNV-1a style step taken on a whole 64-bit value instead of a byte. The result depends on the
// order of calls, so reordering siblings changes the signature.
uint64_t Mix(uint64_t hash, uint64_t value) {
    return (hash ^ value) * 1099511628211ull;
}

// Copies the representation, so fractional differences count; a numeric cast would lose them.
uint64_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A disabled LayoutElement does not exclude its object.
bool IgnoresLayout(const GameObject& object) {
    const auto* element = object.GetComponent<LayoutElement>();
    return element != nullptr && element->isActiveAndEnabled() && element->ignoreLayout();
}

} // namespace

LayoutGroup::LayoutGroup() {
    // rectTransform() dereferences the component without a check, so it has to exist from
    // construction on.
    gameObject().GetOrAddComponent<RectTransform>();
}

LayoutGroup::~LayoutGroup() {
    LayoutRebuilder::Unregister(*this);
}

void LayoutGroup::SetPadding(const RectOffset& value) {
    if (groupSettings.padding != value) {
        groupSettings.padding = value;
        SetDirty();
    }
}

void LayoutGroup::SetChildAlignment(TextAnchor value) {
    if (groupSettings.childAlignment != value) {
        groupSettings.childAlignment = value;
        SetDirty();
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list is rebuilt from scratch in sibling order, so anything that uses children must run
    // after this call.
    children.clear();
    const Transform& own = transform();
    const std::size_t count = own.childCount();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject& child = own.GetChild(i).gameObject();
        auto* rect = child.GetComponent<RectTransform>();
        if (rect != nullptr && child.activeInHierarchy() && !IgnoresLayout(child)) {
            children.push_back(rect);
        }
    }
}

void LayoutGroup::OnEnable() {
    LayoutRebuilder::Register(*this);
    SetDirty();
}

void LayoutGroup::OnDisable() {
    LayoutRebuilder::Unregister(*this);
    SetDirty();
}

// Inactive and ignored children are hashed too, and activeSelf is mixed in, so toggling a child
// changes the result. Child positions are left out, so moving a child without resizing it does
// not.
uint64_t LayoutGroup::LayoutSignature() const {
    uint64_t hash = 14695981039346656037ull;
    const Rect own = rectTransform().rect();
    hash = Mix(Mix(hash, Bits(own.width)), Bits(own.height));
    const Transform& t = transform();
    const std::size_t count = t.childCount();
    for (std::size_t i = 0; i < count; ++i) {
        const GameObject& child = t.GetChild(i).gameObject();
        hash = Mix(hash, static_cast<uint64_t>(child.GetInstanceID()));
        hash = Mix(hash, child.activeSelf() ? 1 : 2);
        if (const auto* rect = child.GetComponent<RectTransform>()) {
            hash = Mix(Mix(hash, Bits(rect->sizeDelta().x)), Bits(rect->sizeDelta().y));
        }
    }
    return hash;
}

RectTransform& LayoutGroup::rectTransform() const {
    return *GetComponent<RectTransform>();
}

void LayoutGroup::SetLayoutInputForAxis(float minimum, float preferred, float flexible, int axis) {
    totalMin[axis] = minimum;
    totalPreferred[axis] = preferred;
    totalFlexible[axis] = flexible;
}

// Returns the inset from the left or top edge at which content starts. With width 200, padding 10
// on both sides and 100 of content, the surplus is 80; centred, that gives 10 + 80 * 0.5 = 50.
// When content does not fit, the surplus is negative, and centre or far alignment shifts the start
// back past the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const RectOffset& p = groupSettings.padding;
    const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? p.horizontal() : p.vertical());
    const Rect own = rectTransform().rect();
    const float available = axis == 0 ? own.width : own.height;
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? p.left : p.top) + surplus * GetAlignmentOnAxis(axis);
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int anchor = static_cast<int>(groupSettings.childAlignment);
    // Reads the anchor as a row-by-row 3 by 3 grid: value 5 gives 5 % 3 = 2, so 1.0 horizontally,
    // and 5 / 3 = 1, so 0.5 vertically.
    return axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
}

// Keeps the child's sizeDelta as its size and changes only the placement; the overload with a size
// sets both.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    const float size = axis == 0 ? child.sizeDelta().x : child.sizeDelta().y;
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

} // namespace Engine
