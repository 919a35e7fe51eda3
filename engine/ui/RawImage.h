#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Texture2D;

// A whole texture (or the uvRect part of it, in normalised coordinates) stretched over the rectangle.
class RawImage final : public Graphic {
public:
    struct Settings {
        std::shared_ptr<Texture2D> texture;
        Rect uvRect{0, 0, 1, 1};
    };

    [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return settings.texture; }
    void SetTexture(std::shared_ptr<Texture2D> value);
    [[nodiscard]] Rect uvRect() const { return settings.uvRect; }
    void SetUvRect(Rect value);

    [[nodiscard]] Object* mainTexture() const override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Settings settings;
};

} // namespace Engine
