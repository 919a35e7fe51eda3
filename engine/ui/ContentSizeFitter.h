#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

// Sizes its own rectangle to the minimum or preferred size of its layout elements (a layout group or
// a text on the same object), per axis.
class ContentSizeFitter final : public Behaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    struct Settings {
        FitMode horizontalFit = FitMode::Unconstrained;
        FitMode verticalFit = FitMode::Unconstrained;
    };

    [[nodiscard]] FitMode horizontalFit() const { return settings.horizontalFit; }
    void SetHorizontalFit(FitMode value);
    [[nodiscard]] FitMode verticalFit() const { return settings.verticalFit; }
    void SetVerticalFit(FitMode value);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

    void OnEnable() override;
    void OnDisable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void Fit(int axis);
    void SetDirty();

    Settings settings;
};

} // namespace Engine
