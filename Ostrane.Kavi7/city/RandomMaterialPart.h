#pragma once

#include "Ostran.Core/records/AspectRatio.h"
#include "Ostrane.Kavi7/city/PartBehaviour.h"
#include "engine/di/Inject.h"

namespace Engine {
class Renderer;
}

namespace Ostrane::Kavi7::City {

// A piece that wears a random material of the catalog, drawn as its model is built through the
// container (so it follows the game's random state at that moment and is not remembered).
class RandomMaterialPart final : public PartBehaviour, public Engine::IInjectable {
public:
    [[nodiscard]] Engine::Renderer* renderer() const;
    void SetRenderer(Engine::Renderer* value);
    [[nodiscard]] Ostran::Core::AspectRatio aspectRatio() const { return ratio; }
    void SetAspectRatio(Ostran::Core::AspectRatio value) { ratio = value; }

    // Draws from the bound catalog; without a catalog or an entry of the ratio the material stays.
    void Inject(Engine::DiContainer& container) override;

private:
    Engine::Ref<Engine::Renderer> target;
    Ostran::Core::AspectRatio ratio{1, 1};
};

} // namespace Ostrane::Kavi7::City
