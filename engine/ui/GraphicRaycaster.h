#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventData.h"

namespace Engine {

class Canvas;
class Graphic;

// Finds the graphics of its canvas under the pointer: active, enabled graphics with raycastTarget whose
// rectangle holds the point, not below a canvas group that lets raycasts through. The graphics of a
// canvas below, with a raycaster of its own, are that raycaster's. Results come in drawing order, the
// topmost first. Put it on the object of the canvas.
class GraphicRaycaster final : public Behaviour {
public:
    struct Settings {
        bool ignoreReversedGraphics = true;
    };

    GraphicRaycaster();
    ~GraphicRaycaster() override;

    [[nodiscard]] bool ignoreReversedGraphics() const { return settings.ignoreReversedGraphics; }
    void SetIgnoreReversedGraphics(bool value) { settings.ignoreReversedGraphics = value; }

    // Appends the hits for the pointer's position.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);

    [[nodiscard]] Canvas* canvas() const;
    // Every raycaster that exists, enabled or not.
    [[nodiscard]] static const std::vector<GraphicRaycaster*>& all();

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    void Visit(const Transform& node, bool blocks, Vector2 point, int& depth, int sortingOrder,
               std::vector<RaycastResult>& results);

    Settings settings;
};

} // namespace Engine
