#pragma once

#include <string>
#include <vector>

#include "Ostran.Core/math/DirectionFlags.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Ostran::Core {

// Helpers over engine types. Null objects throw Engine::NullReferenceException.
class EngineExtensions {
public:
    // The text CleanName removes from object names.
    static constexpr const char* CloneSuffix = "(Clone)";

    static Engine::CanvasGroup& SetAlpha(Engine::CanvasGroup* group, float alpha);
    // Sets both interactable and blocksRaycasts.
    static Engine::CanvasGroup& SetInteractive(Engine::CanvasGroup* group, bool interactive);

    [[nodiscard]] static Engine::Color WithAlpha(Engine::Color color, float alpha);
    // Hue moved by `amount` (wrapping), same saturation and value, alpha 1; HDR values allowed.
    [[nodiscard]] static Engine::Color ShiftHue(Engine::Color color, float amount);
    // The hue of `hueSource` with this colour's saturation, value and alpha.
    [[nodiscard]] static Engine::Color WithHueOf(Engine::Color color, Engine::Color hueSource);

    // The unit axis of a single flag; any other value (combinations, None) throws
    // Engine::ArgumentOutOfRangeException.
    [[nodiscard]] static Engine::Vector3 ToVector3(DirectionFlags direction);
    // Maps value from [fromMin, fromMax] onto [toMin, toMax], unclamped.
    [[nodiscard]] static float Remap(float value, float fromMin, float fromMax, float toMin, float toMax);
    // Rounds to `decimals` places, ties to even: 1.25 to 1 place gives 1.2.
    [[nodiscard]] static float RoundTo(float value, int decimals);
    // Removes every "(Clone)" from the object's name.
    static Engine::Object& CleanName(Engine::Object* object);

    template <class T>
    static T* GetOrAddComponent(Engine::GameObject* object) {
        return Require(object).template GetOrAddComponent<T>();
    }

    // The first T on the object or its active children (inactive ones are skipped).
    template <class T>
    static bool TryGetComponentInChildren(Engine::GameObject* object, T*& component) {
        component = Require(object).template GetComponentInChildren<T>(false);
        return component != nullptr;
    }

    template <class T>
    static bool TryGetComponents(Engine::GameObject* object, std::vector<T*>& components) {
        components = Require(object).template GetComponents<T>();
        return !components.empty();
    }

private:
    template <class T>
    static T& Require(T* object) {
        if (object == nullptr) {
            throw Engine::NullReferenceException("An engine extension was called on a missing object.");
        }
        return *object;
    }
};

} // namespace Ostran::Core
