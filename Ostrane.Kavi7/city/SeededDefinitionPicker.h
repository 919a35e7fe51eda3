#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Ostrane.Kavi7/city/OfferDefinition.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class DiContainer;
class SignalBus;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IWindowService;
}

namespace Ostrane::Kavi7::Screens {
class IToolbar;
class IToolbarAvailability;
} // namespace Ostrane::Kavi7::Screens

namespace Ostrane::Kavi7::City {

class OfferEntry;
class WorldGrid;
struct BuildingRecord;

// Offers special buildings as the city grows: each definition gets a building count, drawn from the
// world's seed, at which an entry with its icon appears. Clicking the entry asks the player; accepting
// hands a new building of the definition's style to the placement tool. An entry goes again (with a short
// message) when the count drops below the count it appeared at, and comes back when the count returns
// to it; an offer already on screen is not shown twice. Main thread only.
class SeededDefinitionPicker final : public Engine::Behaviour {
public:
    static constexpr const char* OfferTitle = "offer_title";
    static constexpr const char* ResultTitle = "offer_result_title";
    static constexpr const char* ResultButton = "offer_result_ok";
    static constexpr const char* WithdrawnMessage = "offer_withdrawn";

    // The scene's services; they outlive the picker. The toolbar pieces may be null.
    struct Services {
        WorldGrid* grid = nullptr;
        App::IWindowService* windows = nullptr;
        Screens::IToolbar* toolbar = nullptr;
        Screens::IToolbarAvailability* toolbarAvailability = nullptr;
        Engine::SignalBus* signalBus = nullptr;
        Engine::DiContainer* container = nullptr;
        // Hands a new building to the placement tool.
        std::function<void(std::shared_ptr<BuildingRecord>)> beginPlacement;
        // Pauses the session with its menu open.
        std::function<void()> openPauseMenu;
    };

    // Throws Engine::ArgumentNullException without a grid, a window service or a container. An enabled
    // picker starts at once (as OnEnable).
    void Configure(OfferSettings settings, Services services);

    // Once configured: follows the grid's building count and draws the thresholds from the world's key
    // (at the first count change when the grid has no key yet). Throws Engine::ArgumentException for a
    // definition listed twice (logged instead when the draw waited for the key).
    void OnEnable() override;
    void OnDisable() override;

    void ResetThresholds(int seed);
    void OnBuildingCountChanged(int count);
    void PlaceDefinition(const OfferDefinition& definition);
    void OpenPauseMenu();

    // The flags the scene's interface reads and writes; the picker writes only the second (cleared when
    // an offer opens, set when a declined offer's dialog is closed by its close action).
    [[nodiscard]] bool firstFlag() const { return flags[0]; }
    void SetFirstFlag(bool value) { flags[0] = value; }
    [[nodiscard]] bool secondFlag() const { return flags[1]; }
    void SetSecondFlag(bool value) { flags[1] = value; }
    [[nodiscard]] bool thirdFlag() const { return flags[2]; }
    void SetThirdFlag(bool value) { flags[2] = value; }
    [[nodiscard]] static bool Yes() { return true; }
    [[nodiscard]] static bool No() { return false; }

    // In settings order.
    [[nodiscard]] const std::vector<std::pair<std::shared_ptr<const OfferDefinition>, int>>& thresholds() const {
        return drawn;
    }
    [[nodiscard]] std::vector<OfferEntry*> entries() const;

private:
    void Activate();
    void SpawnEntry(const std::shared_ptr<const OfferDefinition>& definition, int count);
    void RemoveEntry(OfferEntry& entry);
    [[nodiscard]] bool IsShown(const OfferDefinition& definition) const;
    void OnEntryClicked(const std::shared_ptr<const OfferDefinition>& definition, Engine::Ref<OfferEntry> entry);
    void Answer(const std::shared_ptr<const OfferDefinition>& definition, Engine::Ref<OfferEntry> entry, bool accepted);
    void ShowToolbar(bool available);

    OfferSettings config;
    Services services;
    std::vector<std::pair<std::shared_ptr<const OfferDefinition>, int>> drawn;
    std::vector<Engine::Ref<OfferEntry>> shown;
    bool flags[3] = {false, false, false};
    int offerDialog = 0;
    bool awaitingKey = false;
    Engine::EventToken countToken;
};

} // namespace Ostrane::Kavi7::City
