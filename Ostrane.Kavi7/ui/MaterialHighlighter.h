#pragma once

#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::UI {

// Shows a highlight on its object's materials and takes it away again. Both calls ignore a request that
// would not change the state, so callers may repeat them every frame. The base keeps only the state;
// the look (colour tweens) belongs to the derived highlighters.
class MaterialHighlighter : public Engine::Behaviour {
public:
    void Highlight() {
        if (!isHighlighted) {
            isHighlighted = true;
            OnHighlight();
        }
    }
    void Unhighlight() {
        if (isHighlighted) {
            isHighlighted = false;
            OnUnhighlight();
        }
    }
    [[nodiscard]] bool highlighted() const { return isHighlighted; }

protected:
    virtual void OnHighlight() {}
    virtual void OnUnhighlight() {}

private:
    bool isHighlighted = false;
};

} // namespace Ostrane::Kavi7::UI
