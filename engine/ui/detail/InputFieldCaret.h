#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class InputField;

namespace detail {

// What an input field draws under its text while focused: the blinking caret, or the highlight of the
// selected characters. Made by the field beside its text component, with the same rectangle, so the
// text's character positions are its own; it takes no pointer hits.
class InputFieldCaret final : public Graphic {
public:
    void SetField(InputField* field);
    [[nodiscard]] InputField* field() const { return owner.get(); }

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<InputField> owner;
};

} // namespace detail
} // namespace Engine
