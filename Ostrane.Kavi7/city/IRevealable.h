#pragma once

namespace Ostrane::Kavi7::City {

// A variant that fades itself in and out (the random part picker swaps its variants through it).
class IRevealable {
public:
    virtual ~IRevealable() = default;
    virtual void Show(bool instant, float durationScale) = 0;
    virtual void Hide(bool instant, float durationScale) = 0;
};

} // namespace Ostrane::Kavi7::City
