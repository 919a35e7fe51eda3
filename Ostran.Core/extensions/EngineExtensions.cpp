/*
 * Small operations on colours, directions, numbers and engine objects, with no state kept between
 * calls. The object helpers pass their pointer through Require first, so a null throws before
 * anything changes, and they return the object for chaining. The colour helpers work on copies;
 * the two hue helpers go through HSV and back and then set alpha themselves.
 */
#include "Ostran.Core/extensions/EngineExtensions.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Ostran::Core {

using Engine::Color;

Engine::CanvasGroup& EngineExtensions::SetAlpha(Engine::CanvasGroup* group, float alpha) {
    Require(group).SetAlpha(alpha);
    return *group;
}

Engine::CanvasGroup& EngineExtensions::SetInteractive(Engine::CanvasGroup* group, bool interactive) {
    Require(group).SetInteractable(interactive);
    group->SetBlocksRaycasts(interactive);
    return *group;
}

Color EngineExtensions::WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

Color EngineExtensions::ShiftHue(Color color, float amount) {
    float h = 0;
    float s = 0;
    float v = 0;
    Color::RGBToHSV(color, h, s, v);
    // Subtracting the floor wraps in both directions: 0.9 + 0.2 gives 0.1, and 0.1 - 0.3 gives
    // 0.8.
    const float shifted = Engine::Mathf::Clamp01((h + amount) - std::floor(h + amount));
    Color result = Color::HSVToRGB(shifted, s, v, true);
    result.a = 1.0f;
    return result;
}

Color EngineExtensions::WithHueOf(Color color, Color hueSource) {
    float sourceHue = 0;
    float unused = 0;
    // Only the hue is wanted, so saturation and value share one throwaway variable.
    Color::RGBToHSV(hueSource, sourceHue, unused, unused);
    float h = 0;
    float s = 0;
    float v = 0;
    Color::RGBToHSV(color, h, s, v);
    Color result = Color::HSVToRGB(sourceHue, s, v, true);
    result.a = color.a;
    return result;
}

Engine::Vector3 EngineExtensions::ToVector3(DirectionFlags direction) {
    switch (direction) {
    case DirectionFlags::Forward:
        return Engine::Vector3::forward;
    case DirectionFlags::Back:
        return Engine::Vector3::back;
    case DirectionFlags::Left:
        return Engine::Vector3::left;
    case DirectionFlags::Right:
        return Engine::Vector3::right;
    case DirectionFlags::Up:
        return Engine::Vector3::up;
    case DirectionFlags::Down:
        return Engine::Vector3::down;
    default:
        break;
    }
    throw Engine::ArgumentOutOfRangeException("Direction " + std::to_string(static_cast<int>(direction)) +
                                              " is not a single axis flag.");
}

// fromMin and fromMax must differ, since their difference is the divisor. 5 from [0, 10] onto
// [100, 200] gives 0.5 * 100 + 100 = 150.
float EngineExtensions::Remap(float value, float fromMin, float fromMax, float toMin, float toMax) {
    return (value - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

// Negative decimals round left of the point: 127 with -1 becomes 12.7, then 13, then 130.
float EngineExtensions::RoundTo(float value, int decimals) {
    const float factor = std::pow(10.0f, static_cast<float>(decimals));
    return Engine::Mathf::Round(value * factor) / factor;
}

Engine::Object& EngineExtensions::CleanName(Engine::Object* object) {
    std::string name = Require(object).name();
    const std::string suffix = CloneSuffix;
    // The search restarts at the beginning after each removal, so a suffix formed by joining the
    // remaining pieces is removed too.
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix)) {
        name.erase(at, suffix.size());
    }
    object->SetName(std::move(name));
    return *object;
}

} // namespace Ostran::Core
