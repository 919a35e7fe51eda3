#pragma once

#include <optional>
#include <string>

#include "Ostran.Core/records/AspectRatio.h"
#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "Ostrane.Kavi7/city/MaterialEntry.h"
#include "Ostrane.Kavi7/editing/OptionCommands.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/di/Inject.h"
#include "engine/io/Value.h"
#include "engine/localization/LocalizedString.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
class Renderer;
class SignalBus;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class ILocalisationService;
}

namespace Ostrane::Kavi7::Editing {
class CommandHistory;
}

namespace Ostrane::Kavi7::Screens {
class ISessionInfo;
}

namespace Ostrane::Kavi7::City {

class PrefabCatalog;

// Lets the player change which of the catalog's materials of one aspect ratio a part's surface wears,
// or put a picture of their own on it. The choice lives in the part record's choices, so a part rebuilt
// from its record (load, undo, redo) wears the same material. Player actions become undoable commands;
// only the commands call ApplyMaterial. Main thread only.
class MaterialVariantOption : public Engine::Behaviour, public IPartChild, public Engine::IInjectable {
public:
    static constexpr float DefaultDuration = 0.25f; // seconds per fade
    static constexpr float RestoreScale = 0.5f;     // restores fade at half the duration
    static constexpr float ImageToastDelay = 3.f;   // seconds before a lost picture is reported
    static constexpr float OrdinalOffset = 0.0001f; // depth step between stacked surface pieces

    struct Settings {
        Engine::LocalizedString primaryLabel;
        Engine::LocalizedString secondaryLabel;
        Engine::Ref<Engine::Renderer> renderer;
        Ostran::Core::AspectRatio aspectRatio{1, 1};
        float dissolveDuration = DefaultDuration;
        std::string dissolveProperty = "_Dissolve";
        Engine::Ref<Engine::GameObject> visual; // active exactly while the dissolve value is above 0
        bool offsetByOrdinal = true;
        bool allowCustomImage = false;
    };

    // The keys of the choice entries; the same in every run, since saves carry them.
    [[nodiscard]] static Engine::Value MaterialKey();
    [[nodiscard]] static Engine::Value ImagePathKey();
    // The message shown when a part's picture could not be loaded again (its file name follows).
    static constexpr const char* ImageLostMessageKey = "image_material_missing";

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    // Everything is optional: without a history or a command factory the player's actions change nothing.
    void Inject(Engine::DiContainer& container) override;
    void Awake() override;
    void OnDestroy() override;

    void Setup(BuildingPart& part) override;
    // Restores the stored picture or material (or draws a random one) and reveals the surface.
    void OnPlaced(bool instant) override;
    void OnRemoved(bool instant) override;

    // The command's operation. Immediate: the material changes now; else the surface fades out over
    // dissolveDuration x durationScale, changes, and fades back in. Returns the running swap (an empty
    // handle when immediate).
    Engine::Sequence ApplyMaterial(const MaterialEntry& entry, bool immediate, float durationScale);
    void SetDissolve(float value);
    [[nodiscard]] float DissolveValue() const { return dissolveValue; }
    void Reveal(bool instant, float durationScale);
    void KillTweens();

    // The part's primary action: the next material of the ratio. The secondary: a picture of the player's,
    // chosen in the file dialog while the game goes on (a second request while it is open is ignored;
    // a part removed meanwhile takes no picture).
    void OnNextRequested();
    void OnCustomImageRequested();

    // The material applied last (none before the first).
    [[nodiscard]] const std::optional<MaterialEntry>& current() const { return currentEntry; }
    [[nodiscard]] BuildingPart* part() const;

private:
    void Restore(bool instant);
    void RestoreImage(const std::string& path);
    void ApplyRandom(bool instant);
    void PutOn(const MaterialEntry& entry);
    void RunCommand(MaterialEntry next);
    [[nodiscard]] PrefabCatalog* Catalog() const;
    [[nodiscard]] MaterialEntry CurrentOrBlank() const;
    Engine::Coroutine ToastLater(std::string message);
    Engine::Coroutine PickImage(Engine::Task<std::optional<std::string>> asked);

    Settings config;
    Engine::Ref<BuildingPart> owner;
    std::optional<MaterialEntry> currentEntry;
    Engine::Tween revealTween;
    Engine::Sequence swapSequence;
    float dissolveValue = 0.f;
    bool picking = false; // a file dialog of this option is open
    Engine::EventToken primaryToken;
    Engine::EventToken secondaryToken;
    // Injected scene services; the scene's container outlives the models built through it.
    Editing::CommandHistory* history = nullptr;
    Editing::ApplyMaterialOptionCommand::Factory* commandFactory = nullptr;
    Engine::SignalBus* signalBus = nullptr;
    App::ILocalisationService* localisation = nullptr;
    Screens::ISessionInfo* sessionInfo = nullptr;
};

} // namespace Ostrane::Kavi7::City
