/*
 * Draws an input field's caret by asking the field it refers to for the geometry; without a live
 * field it adds nothing to the mesh.
 */
#include "engine/ui/detail/InputFieldCaret.h"

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/InputField.h"

namespace Engine::detail {

void InputFieldCaret::SetField(InputField* field) {
    owner = Ref<InputField>(field);
    // The geometry comes from the field, so a new one outdates the mesh.
    SetVerticesDirty();
}

Component* InputFieldCaret::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<InputFieldCaret>();
    CopyGraphicSettingsTo(*copy);
    map.Remap(copy->owner, owner);
    return copy;
}

void InputFieldCaret::OnPopulateMesh(VertexHelper& vh) {
    if (const InputField* field = owner.get()) {
        field->PopulateCaret(vh);
    }
}

} // namespace Engine::detail
