/*
 * Lets option commands run against spawned parts without a real city editor or real dialogs. The
 * rig's constructor prepares the content, subscribes to toasts and fills the world's container
 * with the fakes and the command factories. A test then makes a record, spawns it, acts through
 * the option component or the dialog, and steps the tweens by hand. The fakes refer to the rig's
 * own world, so the order of its members matters.
 */
#pragma once

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/editing/OptionCommands.h"
#include "Ostrane.Kavi7/editing/SocketOptions.h"
#include "Ostrane.Kavi7/screens/ITextEntryDialogs.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/tween/TweenManager.h"
#include "tests/Ostrane.Kavi7/fakes/SaveTestSupport.h"
#include "tests/Ostrane.Kavi7/fakes/UnlockContent.h"

namespace Ostrane::Kavi7::Fakes {

// The commands' view of a fake world: parts by id, found among the world's spawned parts.
class SpawnedPartsEditor final : public Editing::ICityEditor {
public:
    explicit SpawnedPartsEditor(FakeCityWorld& world) : world(world) {}

    bool IsAvailable() const override { return true; }
    // Searches the spawned parts afresh on each call, skipping empty entries, and throws when no
    // live part has the id. The result refers to the single `options` member, so the next
    // successful call changes what an earlier reference shows; use it before asking for another
    // part.
    Editing::IPartOptions& GetPart(const Engine::Guid& id) override {
        for (const auto& part : world.spawnedParts) {
            if (City::BuildingPart* live = part.get(); live != nullptr && live->record()->id == id) {
                options = Editing::SocketOptions(live->socket());
                return options;
            }
        }
        throw Engine::KeyNotFoundException("no part " + id.ToString());
    }
    // The editing calls that return nothing and would change parts or buildings throw, so a
    // command that reaches beyond the options fails its test instead of passing silently.
    void SpawnPart(const std::shared_ptr<City::PlacedItemRecord>&, bool) override { Unused(); }
    void RemovePart(const std::shared_ptr<City::PlacedItemRecord>&, bool) override { Unused(); }
    void SpawnBuilding(const std::shared_ptr<City::BuildingRecord>&, const Editing::PartRecords*, bool) override {
        Unused();
    }
    void RemoveBuilding(const std::shared_ptr<City::BuildingRecord>&, const Editing::PartRecords*) override {
        Unused();
    }
    // The remaining calls answer with an empty list or false, or do nothing, rather than throw.
    Editing::PartRecords GetPartRecordsOfBuilding(const Engine::Guid&) const override { return {}; }
    void SetBuildingHeight(const Engine::Guid&, float, bool) override { Unused(); }
    void RotateBuilding(const Engine::Guid&, float) override { Unused(); }
    void MoveBuilding(const Engine::Guid&, Engine::Vector3) override { Unused(); }
    bool AffectCellsAroundPoints(std::span<const Engine::Vector3>, float, float) override { return false; }
    bool AffectCellsAroundPointsAlt(std::span<const Engine::Vector3>, float, float) override { return false; }
    void ApplyEffectAtPositions(const Engine::Guid&, std::span<const Engine::Vector3>, float, float) override {}
    void ApplyEffectAtPositionsAlt(const Engine::Guid&, std::span<const Engine::Vector3>, float, float) override {}

private:
    [[noreturn]] static void Unused() { throw Engine::NotSupportedException("not used by the option tests"); }

    FakeCityWorld& world;
    Editing::SocketOptions options;
};

// One text-entry dialog at a time; a test types into it and presses its buttons.
class FakeTextEntryDialogs final : public Screens::ITextEntryDialogs {
public:
    // Dialog numbers start at 1 and grow with each call, which leaves 0 to mean that none is open.
    // Opening a second dialog replaces the first one's request, text and handler, and the first
    // number stops matching.
    int Open(Ostran::Core::PopupRequest shown, const std::string& caption, const std::string& text,
             std::function<void(const std::string&)> changed) override {
        request = std::move(shown);
        shownCaption = caption;
        typed = text;
        onChanged = std::move(changed);
        ++opened;
        open = opened;
        return open;
    }
    // A number that is closed or replaced reads as an empty string, not as the last text typed.
    std::string EnteredText(int dialog) const override { return dialog == open ? typed : std::string(); }
    // A late close of a replaced dialog is ignored, so it can't shut the newer one. Only the
    // number is cleared: the request, text and handler stay for the test to look at.
    void Close(int dialog) override {
        if (dialog == open) {
            open = 0;
        }
    }

    // The text is stored before the handler runs, so a handler that calls EnteredText for the open
    // dialog already gets the new text.
    void Type(const std::string& text) {
        typed = text;
        if (onChanged) {
            onChanged(typed);
        }
    }
    // Runs the button's action only; the dialog stays open unless that action closes it.
    void Press(std::size_t button) const { request.buttons.at(button).action(); }

    Ostran::Core::PopupRequest request;
    std::string shownCaption;
    std::string typed;
    std::function<void(const std::string&)> onChanged;
    int opened = 0;
    int open = 0;
};

// A fake world whose part models are built through a container holding what the option components
// use: the real history and option commands (over the spawned parts), a text-entry dialog, the session
// info, the signal bus and the localisation. The content has three 16:9 materials (dawn, dusk, noon)
// and one 1:1 (square), and an initialised catalog with its unlock tracker.
class OptionRig {
public:
    // The process id in the content's name keeps test processes that run at the same time from
    // using the same name.
    explicit OptionRig(const std::string& name) : content(name + "-" + std::to_string(::getpid())) {
        Engine::Lifecycle::ResetAll();
        Engine::TweenManager::Clear();
        City::ContentLoaderSettings settings;
        int index = 0;
        // The first entry spells out std::pair because the list's element type is deduced from it;
        // the bare braces after it can't supply one.
        for (auto [material, ratio] : {std::pair{"dawn", Ostran::Core::AspectRatio{16, 9}},
                                       {"dusk", {16, 9}},
                                       {"noon", {16, 9}},
                                       {"square", {1, 1}}}) {
            auto made = std::make_shared<Engine::Material>(Engine::Shader::Find("Lit"));
            made->SetName(material);
            materials.push_back(made);
            // The indices follow the list order: dawn 0, dusk 1, noon 2, square 3.
            settings.materialEntries.push_back({.index = index++, .material = made, .ratio = ratio});
        }
        // The template's index of -1 lies outside the 0 to 3 given to the entries, so the two
        // can't be confused by index.
        settings.materialTemplates.push_back(
            {.index = -1,
             .material = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Texture")),
             .ratio = {16, 9}});
        world.UseContentSettings(settings);
        LoadUnlockContent(content, world);
        world.bus.DeclareSignal<App::ToastTextSignal>();
        toastToken = world.bus.Subscribe<App::ToastTextSignal>(
            [this](const App::ToastTextSignal& signal) { toasts.push_back(signal.text); });

        Engine::DiContainer& container = world.container;
        // The services are bound under their interfaces, so the components get these fakes
        // wherever they ask for the interface. The history is bound under its own type.
        container.BindInstance<App::ISaveService>(world.save);
        container.BindInstance<App::ILocalisationService>(world.localisation);
        container.BindInstance<Engine::SignalBus>(world.bus);
        container.BindInstance<Screens::ISessionInfo>(session);
        container.BindInstance<Screens::ITextEntryDialogs>(dialogs);
        container.BindInstance<Editing::ICityEditor>(editor);
        container.BindInstance(history);
        container.BindFactory<Editing::PartRecord, City::MaterialEntry, City::MaterialEntry,
                              Editing::ApplyMaterialOptionCommand, Editing::ApplyMaterialOptionCommand::Factory>();
        container.BindFactory<Editing::PartRecord, std::string, std::string, Editing::ApplyChildOptionCommand,
                              Editing::ApplyChildOptionCommand::Factory>();
        container.BindFactory<Editing::PartRecord, std::string, std::string, Editing::ApplyTextOptionCommand,
                              Editing::ApplyTextOptionCommand::Factory>();
    }
    // This body runs before any member is destroyed, so tweens and scene objects are cleared while
    // the world, dialogs and history still exist.
    ~OptionRig() {
        Engine::TweenManager::Clear();
        Engine::Lifecycle::ResetAll();
    }
    // A copy's editor would still refer to the first rig's world, and the toast handler holds
    // `this`, so copying is ruled out.
    OptionRig(const OptionRig&) = delete;
    OptionRig& operator=(const OptionRig&) = delete;

    // Makes a new definition on every call, so two records of the same model share nothing. The
    // model name serves as the identifier and as the end of the prefab path: "lamp" gives
    // "Parts/lamp".
    static std::shared_ptr<City::PlacedItemRecord> Record(const std::string& model) {
        auto definition = std::make_shared<City::ItemDefinition>();
        definition->identifier = model;
        definition->prefabPath = "Parts/" + model;
        return std::make_shared<City::PlacedItemRecord>(Engine::Vector3{1.f, 0.f, 1.f}, Engine::Quaternion::identity,
                                                        definition);
    }

    City::BuildingPart* Spawn(const std::shared_ptr<City::PlacedItemRecord>& record, bool loading = false) {
        return world.SpawnPart(record, loading);
    }
    // Removes the part as the world grid does, at once.
    static void Remove(City::BuildingPart* part) {
        // The notice goes out while the part's object still exists. The pointer must not be used
        // once this method returns.
        part->OnRemoved(true);
        Engine::DestroyImmediate(&part->gameObject());
    }
    // Looks on the object that holds the part's socket; null when the part has no socket.
    template <class T>
    static T* On(const City::BuildingPart* part) {
        return part->socket() != nullptr ? part->socket()->gameObject().GetComponent<T>() : nullptr;
    }
    // Advances the tweens of the Normal update type by exactly this much, so a test decides how
    // far an animation has run instead of waiting for it.
    static void Step(float seconds) { Engine::TweenManager::Update(Engine::UpdateType::Normal, seconds, seconds); }

    ContentFixture content;
    FakeCityWorld world;
    FakeSessionInfo session;
    FakeTextEntryDialogs dialogs;
    // Declared after `world` because members are built in declaration order: the editor and the
    // history both take references into it.
    SpawnedPartsEditor editor{world};
    Editing::CommandHistory history{world.save};
    std::vector<std::shared_ptr<Engine::Material>> materials;
    std::vector<std::string> toasts;
    // Declared last and so destroyed first, while the toast list and the world's bus are still
    // there.
    Engine::SubscriptionToken toastToken;
};

} // namespace Ostrane::Kavi7::Fakes
