/*
 * Holds per-object size overrides that layout code reads through the ILayoutElement getters,
 * together with a flag that LayoutGroup checks when it gathers children. The setters funnel into a
 * compare, store and mark-dirty path, and enabling or disabling the component marks the object as
 * well.
 */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

// Overrides the sizes the layout sees for its object (values below 0 leave them to others), or takes
// the object out of its parent's layout group altogether.
class LayoutElement final : public Behaviour, public ILayoutElement {
public:
    // Kept as one plain struct so that CloneInto copies it in a single assignment; a field added
    // here is cloned without further work.
    struct Settings {
        bool ignoreLayout = false;
        float minWidth = -1;
        float minHeight = -1;
        float preferredWidth = -1;
        float preferredHeight = -1;
        float flexibleWidth = -1;
        float flexibleHeight = -1;
        int layoutPriority = 1;
    };

    [[nodiscard]] bool ignoreLayout() const { return settings.ignoreLayout; }
    void SetIgnoreLayout(bool value);
    [[nodiscard]] float minWidth() const override { return settings.minWidth; }
    void SetMinWidth(float value) { Change(settings.minWidth, value); }
    [[nodiscard]] float minHeight() const override { return settings.minHeight; }
    void SetMinHeight(float value) { Change(settings.minHeight, value); }
    [[nodiscard]] float preferredWidth() const override { return settings.preferredWidth; }
    void SetPreferredWidth(float value) { Change(settings.preferredWidth, value); }
    [[nodiscard]] float preferredHeight() const override { return settings.preferredHeight; }
    void SetPreferredHeight(float value) { Change(settings.preferredHeight, value); }
    [[nodiscard]] float flexibleWidth() const override { return settings.flexibleWidth; }
    void SetFlexibleWidth(float value) { Change(settings.flexibleWidth, value); }
    [[nodiscard]] float flexibleHeight() const override { return settings.flexibleHeight; }
    void SetFlexibleHeight(float value) { Change(settings.flexibleHeight, value); }
    [[nodiscard]] int layoutPriority() const override { return settings.layoutPriority; }
    void SetLayoutPriority(int value);

    // Enabling and disabling both request a rebuild because the overrides' effect depends on it:
    // LayoutGroup, for one, honours ignoreLayout only while this component is active and enabled.
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    // The field must be a reference into this object's settings. Writing to settings without going
    // through here leaves the layout stale.
    void Change(float& field, float value);
    void SetDirty();

    Settings settings;
};

} // namespace Engine
