/*
 * Turns changes in the grid's building count into offers, and accepted offers into placements.
 * Configure or OnEnable leads to Activate, which subscribes to the count and draws one threshold
 * per definition; OnBuildingCountChanged then adds entries that match the count and withdraws
 * those above it. A click on an entry opens the offer dialog, Answer replaces that with a result
 * dialog, and an accepted one leads to PlaceDefinition. Button and dialog callbacks hold Ref
 * handles and check them, since the picker or the entry may be gone when they run.
 */
#include "Ostrane.Kavi7/city/SeededDefinitionPicker.h"

#include <algorithm>
#include <exception>

#include "Ostran.Core/records/PopupRequest.h"
#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/OfferEntry.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "Ostrane.Kavi7/screens/IToolbar.h"
#include "Ostrane.Kavi7/screens/IToolbarAvailability.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guid.h"
#include "engine/di/DiContainer.h"
#include "engine/math/Random.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Ostrane::Kavi7::City {

void SeededDefinitionPicker::Configure(OfferSettings settings, Services used) {
    // Checked before anything changes, so a failed Configure leaves the earlier settings and
    // subscription as they were.
    if (used.grid == nullptr || used.windows == nullptr || used.container == nullptr) {
        throw Engine::ArgumentNullException("The offer picker needs the world grid, the window service and the "
                                            "scene's container.");
    }
    // Has to run while services still names the old grid; after the move below, the old
    // subscription could no longer be removed.
    OnDisable();
    config = std::move(settings);
    services = std::move(used);
    if (isActiveAndEnabled()) {
        Activate();
    }
}

// A picker added before it is configured starts once Configure gives it its grid.
void SeededDefinitionPicker::OnEnable() {
    if (services.grid != nullptr) {
        Activate();
    }
}

void SeededDefinitionPicker::Activate() {
    WorldGrid* grid = services.grid;
    // Configure and OnEnable can both lead here, so the old token is removed first to keep one
    // handler per picker.
    grid->countChanged.Remove(countToken);
    countToken = grid->countChanged.Add(this, &SeededDefinitionPicker::OnBuildingCountChanged);
    shown.clear();
    shown.reserve(4);
    // A scene's picker starts before its session names the world; it draws once the grid has the key,
    // which is before the grid's first building arrives.
    awaitingKey = !grid->worldKey().Key().has_value();
    if (!awaitingKey) {
        ResetThresholds(grid->worldKey().GetSeed());
    }
}

void SeededDefinitionPicker::OnDisable() {
    if (services.grid != nullptr) {
        services.grid->countChanged.Remove(countToken);
    }
    countToken = {};
}

void SeededDefinitionPicker::ResetThresholds(int seed) {
    drawn.clear();
    drawn.reserve(16);
    // Seeding right before the draws makes the thresholds depend only on the seed and on the
    // definitions and their order. Null definitions use up no draw, but inserting or moving a real
    // one shifts the numbers of those after it.
    Engine::Random::InitState(seed);
    for (const auto& definition : config.definitions) {
        if (!definition) {
            continue;
        }
        for (const auto& [known, count] : drawn) {
            // Compares the shared pointers, not the names: two separate definitions with equal
            // names both pass.
            if (known == definition) {
                throw Engine::ArgumentException("The offer '" + definition->name + "' is listed twice.");
            }
        }
        drawn.emplace_back(definition, Engine::Random::Range(definition->lowestCount, definition->highestCount));
    }
}

void SeededDefinitionPicker::OnBuildingCountChanged(int count) {
    // Errors end here as a log line, so a failing draw or spawn does not reach the code that
    // raised the count change. The rest of that update is skipped.
    try {
        // The delayed draw comes before the loops, so the count change that finds the key can
        // already bring up an offer.
        if (awaitingKey && services.grid != nullptr && services.grid->worldKey().Key().has_value()) {
            awaitingKey = false;
            ResetThresholds(services.grid->worldKey().GetSeed());
        }
        // Walks a copy, so a redraw of the thresholds during a spawn cannot invalidate the loop.
        // The match is exact: with a threshold of 5, a count that jumps from 4 to 6 shows nothing.
        for (const auto& [definition, threshold] : std::vector(drawn)) {
            if (threshold == count && !IsShown(*definition)) {
                SpawnEntry(definition, count);
            }
        }
        // Runs backwards because both branches erase from the list, and erasing at i leaves the
        // lower indexes alone. With thresholds 5 and 8 and a count of 7, index 1 is withdrawn and
        // index 0 is then checked and stays.
        for (std::size_t i = shown.size(); i-- > 0;) {
            OfferEntry* entry = shown[i].get();
            if (entry != nullptr && entry->threshold > count) {
                if (services.signalBus != nullptr) {
                    services.signalBus->TryFire(App::ToastTextSignal{WithdrawnMessage});
                }
                RemoveEntry(*entry);
            } else if (entry == nullptr) {
                // The entry's object was destroyed elsewhere, so only the dead handle is left to
                // drop.
                shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    } catch (const std::exception& error) {
        Engine::Debug::LogError(std::string("The offers could not follow the building count: ") + error.what(), this);
    }
}

void SeededDefinitionPicker::SpawnEntry(const std::shared_ptr<const OfferDefinition>& definition, int count) {
    Engine::Debug::Log("Offering " + definition->name, this);
    // This throw is caught and logged by OnBuildingCountChanged, the only caller.
    if (!config.entryPrefab) {
        throw Engine::InvalidOperationException("The offer picker has no entry prefab to show '" + definition->name +
                                                "' with.");
    }
    auto* entry =
        services.container->InstantiatePrefabForComponent<OfferEntry>(*config.entryPrefab, config.entryParent.get());
    // Equal to the drawn threshold here; the withdrawal check reads it from the entry, not from
    // the drawn list.
    entry->threshold = count;
    entry->definition = definition;
    if (Engine::Image* image = entry->image.get()) {
        image->SetSprite(definition->icon);
    }
    const Engine::Ref<OfferEntry> handle(entry);
    const Engine::Ref<SeededDefinitionPicker> self(this);
    if (Engine::Button* button = entry->button.get()) {
        button->onClick().AddListener([self, definition, handle] {
            if (SeededDefinitionPicker* picker = self.get()) {
                picker->OnEntryClicked(definition, handle);
            }
        });
    }
    shown.push_back(handle);
}

// The count comes back to a threshold whenever buildings go and come again; one entry per offer is enough.
bool SeededDefinitionPicker::IsShown(const OfferDefinition& definition) const {
    return std::any_of(shown.begin(), shown.end(), [&definition](const Engine::Ref<OfferEntry>& entry) {
        const OfferEntry* live = entry.get();
        // Matches by the definition's address. An entry that was destroyed does not count, so its
        // offer may appear again.
        return live != nullptr && live->definition.get() == &definition;
    });
}

void SeededDefinitionPicker::RemoveEntry(OfferEntry& entry) {
    // The handle is dropped before the object is destroyed, because the comparison needs it to
    // still resolve to the entry.
    std::erase_if(shown, [&entry](const Engine::Ref<OfferEntry>& item) { return item.get() == &entry; });
    Engine::Destroy(&entry.gameObject());
}

void SeededDefinitionPicker::ShowToolbar(bool available) {
    if (services.toolbarAvailability != nullptr) {
        services.toolbarAvailability->SetAvailable(available);
    }
    if (services.toolbar != nullptr) {
        if (available) {
            services.toolbar->Show(false);
        } else {
            services.toolbar->Hide(false);
        }
    }
}

void SeededDefinitionPicker::OnEntryClicked(const std::shared_ptr<const OfferDefinition>& definition,
                                            Engine::Ref<OfferEntry> entry) {
    if (services.toolbar != nullptr) {
        services.toolbar->Hide(false);
    }
    if (services.toolbarAvailability != nullptr) {
        services.toolbarAvailability->SetAvailable(false);
    }
    flags[1] = false;
    const Engine::Ref<SeededDefinitionPicker> self(this);
    Ostran::Core::PopupRequest request;
    request.title = OfferTitle;
    request.message = definition->offerText;
    request.buttons.push_back({definition->acceptLabel, [self, definition, entry] {
                                   if (SeededDefinitionPicker* picker = self.get()) {
                                       picker->Answer(definition, entry, true);
                                   }
                               }});
    request.buttons.push_back({definition->declineLabel, [self, definition, entry] {
                                   if (SeededDefinitionPicker* picker = self.get()) {
                                       picker->Answer(definition, entry, false);
                                   }
                               }});
    request.autoClose = false;
    request.showCloseButton = false;
    request.playSound = true;
    request.closeOnClose = true;
    // Undoes what the click did: the entry can be clicked again, if it still exists, and the
    // toolbar comes back.
    request.onClose = [self, entry] {
        if (OfferEntry* shownEntry = entry.get(); shownEntry != nullptr && shownEntry->button.get() != nullptr) {
            shownEntry->button->SetInteractable(true);
        }
        if (SeededDefinitionPicker* picker = self.get()) {
            picker->ShowToolbar(true);
        }
    };
    offerDialog = services.windows->ShowDialog(std::move(request));
    // Keeps the entry from opening a second dialog while this one is up; onClose makes the button
    // work again.
    if (OfferEntry* shownEntry = entry.get(); shownEntry != nullptr && shownEntry->button.get() != nullptr) {
        shownEntry->button->SetInteractable(false);
    }
}

void SeededDefinitionPicker::Answer(const std::shared_ptr<const OfferDefinition>& definition,
                                    Engine::Ref<OfferEntry> entry, bool accepted) {
    services.windows->CloseDialog(offerDialog);
    offerDialog = 0;
    // The entry goes whichever way the player answered, but its threshold stays in the drawn list.
    // An offer declined at 5 buildings is therefore made again if the count moves to 6 and later
    // returns to 5.
    if (OfferEntry* shownEntry = entry.get()) {
        RemoveEntry(*shownEntry);
    }
    const Engine::Ref<SeededDefinitionPicker> self(this);
    // The button callbacks need the dialog's id, which ShowDialog returns only after the request
    // has been handed over. The shared integer lets them read the id stored at the end of this
    // method.
    auto result = std::make_shared<int>(0);
    Ostran::Core::PopupRequest request;
    request.title = ResultTitle;
    request.message = accepted ? definition->acceptText : definition->declineText;
    request.autoClose = false;
    request.showCloseButton = false;
    request.playSound = false;
    request.closeOnClose = true;
    if (accepted) {
        request.buttons.push_back({ResultButton, [self, definition, result] {
                                       if (SeededDefinitionPicker* picker = self.get()) {
                                           picker->services.windows->CloseDialog(*result);
                                           picker->PlaceDefinition(*definition);
                                       }
                                   }});
        request.onClose = [self, definition] {
            if (SeededDefinitionPicker* picker = self.get()) {
                picker->PlaceDefinition(*definition);
            }
        };
    } else {
        request.buttons.push_back({ResultButton, [self, result] {
                                       if (SeededDefinitionPicker* picker = self.get()) {
                                           picker->services.windows->CloseDialog(*result);
                                           picker->ShowToolbar(true);
                                       }
                                   }});
        request.onClose = [self] {
            if (SeededDefinitionPicker* picker = self.get()) {
                picker->flags[1] = true;
            }
        };
    }
    *result = services.windows->ShowDialog(std::move(request));
}

void SeededDefinitionPicker::PlaceDefinition(const OfferDefinition& definition) {
    Engine::Debug::Log("Placing the offer " + definition.name, this);
    SelectorChoice choice = services.grid->CreateSelectorById(Engine::Guid::NewGuid(), definition.cellStyleId, "");
    // The record starts at the origin without rotation and is only handed on, not added to the
    // grid here. With no beginPlacement callback it is simply dropped.
    auto record = std::make_shared<BuildingRecord>(Engine::Vector3::zero, Engine::Quaternion::identity,
                                                   std::move(choice.selector), choice.definitionId);
    if (services.beginPlacement) {
        services.beginPlacement(std::move(record));
    }
}

void SeededDefinitionPicker::OpenPauseMenu() {
    if (services.openPauseMenu) {
        services.openPauseMenu();
    }
}

// Lists the entries in the order they appeared and skips destroyed ones. The pointers are not
// owned and hold only as long as the entries live.
std::vector<OfferEntry*> SeededDefinitionPicker::entries() const {
    std::vector<OfferEntry*> live;
    for (const auto& entry : shown) {
        if (OfferEntry* found = entry.get()) {
            live.push_back(found);
        }
    }
    return live;
}

} // namespace Ostrane::Kavi7::City
