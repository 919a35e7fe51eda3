#pragma once

#include "Ostran.Core/records/AspectRatio.h"
#include "Ostrane.Kavi7/city/FadingPart.h"

namespace Ostrane::Kavi7::City {

// A fading piece that wears a random material of the catalog, remembered in the building record's
// choices under a key made from the piece's seed, so each painted piece of a building keeps its own
// material across saves. Every fade-in starts from 0.
class FadingPartA final : public FadingPart {
public:
    // Shared with the material option of parts, so both keys hash the same text.
    static constexpr const char* MaterialKeyText = "option.material";

    [[nodiscard]] Ostran::Core::AspectRatio aspectRatio() const { return ratio; }
    void SetAspectRatio(Ostran::Core::AspectRatio value) { ratio = value; }

    // As every piece, then hides its visual and puts on the stored material, or a random one that it
    // then stores. A stored name the catalog no longer has is replaced by a random one, with a warning.
    void Init(Building& building, RadiusEffectHost& host, bool instant) override;
    void FadeIn(bool instant, float durationScale) override;

    // The key of the piece's material in the building's choices (valid after Init).
    [[nodiscard]] int choiceKey() const { return key; }

private:
    void ApplyMaterial(Building& building);

    Ostran::Core::AspectRatio ratio{1, 1};
    int key = 0;
};

} // namespace Ostrane::Kavi7::City
