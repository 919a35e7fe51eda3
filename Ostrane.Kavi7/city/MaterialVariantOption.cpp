/*
 * Keeps a part's surface and the choices in its record in step. A player's action picks an entry
 * from the catalog and goes through the edit history as a command; the command, like a restore,
 * ends in ApplyMaterial, which swaps the material at once or in the middle of a fade. Placing
 * first restores what the record holds, then reveals the surface. Both the swap and the reveal
 * drive one dissolve value through SetDissolve. Setup must come first, since the record, the world
 * and the catalog are all reached through the part it stores.
 */
#include "Ostrane.Kavi7/city/MaterialVariantOption.h"

#include <exception>

#include "Ostrane.Kavi7/app/GameSignals.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/editing/CommandHistory.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "Ostrane.Kavi7/screens/ISessionInfo.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"
#include "engine/di/DiContainer.h"
#include "engine/io/Path.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

namespace {

constexpr const char* MaterialKeyText = "option.material";
constexpr const char* ImagePathKeyText = "option.imagePath";

// Null when the entry is missing or holds something other than text. The pointer leads into the
// record's choices, so it must not be used once that entry is replaced or removed.
const std::string* StoredText(const PlacedItemRecord& record, const Engine::Value& key) {
    const Engine::Value* value = record.choices.Find(key);
    return value != nullptr && value->kind() == Engine::ValueKind::String ? &value->AsString() : nullptr;
}

} // namespace

// This key is an integer hash of the text, computed at compile time, while the picture's key is
// the text itself. Changing either the text or the kind of key would leave the choices in existing
// saves unfound.
Engine::Value MaterialVariantOption::MaterialKey() {
    static constexpr int Key = Engine::Hash::Seed(MaterialKeyText);
    return Engine::Value(static_cast<std::int32_t>(Key));
}

Engine::Value MaterialVariantOption::ImagePathKey() {
    return Engine::Value(std::string(ImagePathKeyText));
}

void MaterialVariantOption::Inject(Engine::DiContainer& container) {
    history = container.TryResolve<Editing::CommandHistory>();
    commandFactory = container.TryResolve<Editing::ApplyMaterialOptionCommand::Factory>();
    signalBus = container.TryResolve<Engine::SignalBus>();
    localisation = container.TryResolve<App::ILocalisationService>();
    sessionInfo = container.TryResolve<Screens::ISessionInfo>();
}

// Keeps the surface hidden until OnPlaced has chosen a material and reveals it.
void MaterialVariantOption::Awake() {
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(false);
    }
}

void MaterialVariantOption::OnDestroy() {
    KillTweens();
}

// The offset is added to the position the renderer already has: a part of ordinal 3 moves it by
// 0.0003 along z, enough to keep stacked pieces from sharing one depth.
void MaterialVariantOption::Setup(BuildingPart& part) {
    owner = Engine::Ref<BuildingPart>(&part);
    if (Engine::Renderer* renderer = config.renderer.get(); renderer != nullptr && config.offsetByOrdinal) {
        Engine::Transform& moved = renderer->transform();
        moved.SetLocalPosition(moved.localPosition() +
                               Engine::Vector3{0.f, 0.f, static_cast<float>(part.ordinal()) * OrdinalOffset});
    }
    // Dropping the earlier subscriptions first keeps one handler per action when Setup runs again;
    // otherwise one click would step through two materials.
    part.PrimaryActionRequested.Remove(primaryToken);
    part.SecondaryActionRequested.Remove(secondaryToken);
    primaryToken = part.PrimaryActionRequested.Add(this, &MaterialVariantOption::OnNextRequested);
    secondaryToken = part.SecondaryActionRequested.Add(this, &MaterialVariantOption::OnCustomImageRequested);
    if (!config.primaryLabel.IsEmpty()) {
        part.SetPrimaryLabel(config.primaryLabel);
    }
    if (!config.secondaryLabel.IsEmpty() && config.allowCustomImage) {
        part.SetSecondaryLabel(config.secondaryLabel);
    }
}

// Restore comes before Reveal so that an instant placement already wears its material when the
// dissolve value jumps to 1.
void MaterialVariantOption::OnPlaced(bool instant) {
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(false);
    }
    Restore(instant);
    Reveal(instant, 1.f);
}

// Ends the subscriptions only. The owner and the current entry stay, and the cleared tokens leave
// nothing for a later Setup to remove.
void MaterialVariantOption::OnRemoved(bool instant) {
    static_cast<void>(instant);
    if (BuildingPart* part = owner.get()) {
        part->PrimaryActionRequested.Remove(primaryToken);
        part->SecondaryActionRequested.Remove(secondaryToken);
    }
    primaryToken = {};
    secondaryToken = {};
}

// Tries the stored picture, then the stored material, then a random one. Without a part or a
// record there is nothing to read, so the draw is random at once.
void MaterialVariantOption::Restore(bool instant) {
    BuildingPart* part = owner.get();
    if (part == nullptr || !part->record()) {
        ApplyRandom(instant);
        return;
    }
    PlacedItemRecord& record = *part->record();
    // The picture has to be looked for first: PutOn stores a material name for pictures as well,
    // so a record with a picture can hold both entries.
    if (const std::string* path = StoredText(record, ImagePathKey())) {
        // Passes a copy, because RestoreImage sets or removes the very entry this pointer leads
        // into.
        RestoreImage(std::string(*path));
        return;
    }
    if (const std::string* name = StoredText(record, MaterialKey())) {
        PrefabCatalog* catalog = Catalog();
        try {
            if (catalog != nullptr) {
                ApplyMaterial(catalog->FindMaterialEntry(*name), instant, RestoreScale);
                return;
            }
        } catch (const Engine::InvalidOperationException&) {
            // Content that dropped a material since the save: the surface gets a fresh one.
            Engine::Debug::LogWarning(
                "The part's material '" + *name + "' is no longer in the content; it gets another.", this);
            // Removed only after the warning is built, as the name still points into this entry.
            record.choices.Remove(MaterialKey());
        }
    }
    ApplyRandom(instant);
}

// The player's picture can have gone since the save: the choice is dropped, the player told a moment
// later (once the city is shown) and the surface gets a random material.
void MaterialVariantOption::RestoreImage(const std::string& path) {
    PrefabCatalog* catalog = Catalog();
    try {
        if (catalog == nullptr) {
            throw Engine::InvalidOperationException("no content catalog to load the picture with");
        }
        MaterialEntry picture = catalog->LoadImageMaterial(path, config.aspectRatio);
        // The path as name marks the entry as a picture. With an empty name ApplyMaterial would
        // take it for a catalog material and remove the stored path.
        picture.name = path;
        ApplyMaterial(picture, false, RestoreScale);
        return;
    } catch (const std::exception& error) {
        // Without this the next rebuild would try the same file again and report it once more.
        if (BuildingPart* part = owner.get(); part != nullptr && part->record()) {
            part->record()->choices.Remove(ImagePathKey());
        }
        std::string message = localisation != nullptr ? localisation->GetMessageText(ImageLostMessageKey)
                                                      : std::string(ImageLostMessageKey);
        message += " " + Engine::Path::GetFileName(path);
        StartCoroutine(ToastLater(std::move(message)));
        const std::string line = "A part's picture could not be loaded again: ";
        if (catalog != nullptr) {
            catalog->LogError(line, &error);
        } else {
            Engine::Debug::LogError(line + error.what(), this);
        }
    }
    // Reached only after a failed load. The material name stored along with the picture is not
    // tried; the random material's name replaces it in PutOn.
    ApplyRandom(false);
}

void MaterialVariantOption::ApplyRandom(bool instant) {
    PrefabCatalog* catalog = Catalog();
    if (catalog == nullptr) {
        return;
    }
    // Without an entry of the ratio the catalog has warned; the surface keeps the model's material.
    if (const std::optional<MaterialEntry> entry = catalog->GetRandomMaterialEntry(config.aspectRatio)) {
        ApplyMaterial(*entry, instant, RestoreScale);
    }
}

// A swap in progress is killed first, so that two swaps do not drive the dissolve value together.
// This happens even when the entry is then refused for having no material.
Engine::Sequence MaterialVariantOption::ApplyMaterial(const MaterialEntry& entry, bool immediate, float durationScale) {
    swapSequence.Kill(false);
    swapSequence = {};
    if (!entry.material) {
        throw Engine::ArgumentNullException("MaterialVariantOption::ApplyMaterial needs an entry with a material.");
    }
    // A picture's entry carries its file; any other entry replaces the picture, so the next rebuild
    // shows the material chosen last rather than a picture chosen before it.
    BuildingPart* part = owner.get();
    if (part != nullptr && part->record()) {
        if (!entry.name.empty()) {
            part->record()->choices.Set(ImagePathKey(), Engine::Value(entry.name));
        } else {
            part->record()->choices.Remove(ImagePathKey());
        }
    }
    // Set before the fade begins, so another request during the fade steps on from the material
    // just chosen and not from the one still showing.
    currentEntry = entry;
    if (immediate) {
        PutOn(entry);
        return {};
    }
    // The length of one fade, not of the whole swap: with the default 0.25 seconds and
    // RestoreScale 0.5 each fade takes 0.125 seconds, the swap 0.25.
    const float half = config.dissolveDuration * durationScale;
    // The tween's callbacks hold a Ref and test it on each use, so they do nothing once the option
    // is gone.
    Engine::Ref<MaterialVariantOption> self(this);
    auto getter = [self] { return self ? self->dissolveValue : 0.f; };
    auto setter = [self](float value) {
        if (MaterialVariantOption* option = self.get()) {
            option->SetDissolve(value);
        }
    };
    swapSequence = Engine::TweenManager::Sequence()
                       .Append(Engine::TweenManager::To(getter, setter, 0.f, half))
                       .AppendCallback([self, entry] {
                           if (MaterialVariantOption* option = self.get()) {
                               option->PutOn(entry);
                           }
                       })
                       .Append(Engine::TweenManager::To(getter, setter, 1.f, half))
                       .SetTarget(this);
    return swapSequence;
}

// The material's name is stored even when there is no renderer, so the record still carries the
// choice to the next rebuild.
void MaterialVariantOption::PutOn(const MaterialEntry& entry) {
    if (Engine::Renderer* renderer = config.renderer.get()) {
        renderer->SetSharedMaterial(entry.material.get());
    }
    if (BuildingPart* part = owner.get(); part != nullptr && part->record()) {
        part->record()->choices.Set(MaterialKey(), Engine::Value(entry.material->name()));
    }
}

void MaterialVariantOption::SetDissolve(float value) {
    if (Engine::Renderer* renderer = config.renderer.get()) {
        // The value goes into a property block and not into the material, which other surfaces
        // share and which would fade them all.
        Engine::MaterialPropertyBlock block;
        block.SetFloat(config.dissolveProperty, value);
        renderer->SetPropertyBlock(block);
    }
    dissolveValue = value;
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(value > 0.f);
    }
}

void MaterialVariantOption::Reveal(bool instant, float durationScale) {
    revealTween.Kill(false);
    revealTween = {};
    if (Engine::GameObject* visual = config.visual.get()) {
        visual->SetActive(true);
    }
    if (instant) {
        SetDissolve(1.f);
        return;
    }
    // Also hides the visual activated above, until the tween's first step lifts the value over 0.
    SetDissolve(0.f);
    Engine::Ref<MaterialVariantOption> self(this);
    revealTween = Engine::TweenManager::To([self] { return self ? self->dissolveValue : 0.f; },
                                           [self](float value) {
                                               if (MaterialVariantOption* option = self.get()) {
                                                   option->SetDissolve(value);
                                               }
                                           },
                                           1.f, config.dissolveDuration * durationScale)
                      .SetTarget(this);
}

// The handles are emptied as well, so a later kill does not reach a tween that has already ended.
void MaterialVariantOption::KillTweens() {
    swapSequence.Kill(false);
    swapSequence = {};
    revealTween.Kill(false);
    revealTween = {};
}

void MaterialVariantOption::OnNextRequested() {
    PrefabCatalog* catalog = Catalog();
    if (catalog == nullptr) {
        return;
    }
    // Before the first material the blank entry still tells the catalog which ratio is wanted.
    if (std::optional<MaterialEntry> next = catalog->NextMaterialEntry(CurrentOrBlank())) {
        RunCommand(std::move(*next));
    }
}

void MaterialVariantOption::OnCustomImageRequested() {
    PrefabCatalog* catalog = Catalog();
    BuildingPart* part = owner.get();
    if (!config.allowCustomImage || catalog == nullptr || part == nullptr) {
        return;
    }
    if (picking) {
        return;
    }
    StartCoroutine(PickImage(catalog->AskForImage()));
}

// The picking flag is set here and cleared by the destructor of Done, so every way out frees it: a
// cancelled dialog, an unusable picture or an exception. Otherwise one failure would block all
// later requests.
Engine::Coroutine MaterialVariantOption::PickImage(Engine::Task<std::optional<std::string>> asked) {
    picking = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{picking};
    const std::optional<std::string> chosen = co_await asked;
    // Looked up only after the wait, since the part can lose its world or be removed while the
    // dialog is open.
    PrefabCatalog* catalog = Catalog();
    BuildingPart* part = owner.get();
    if (!chosen || catalog == nullptr || part == nullptr || part->removed()) {
        co_return;
    }
    const std::string path = *chosen;
    std::optional<MaterialEntry> entry;
    try {
        entry = catalog->MaterialFromChosenImage(path, config.aspectRatio);
    } catch (const Engine::Exception& error) {
        // A file the player chose that is no usable picture: their surface stays as it is.
        catalog->LogError("The chosen picture cannot go on the part: ", &error);
    }
    if (!entry) {
        co_return;
    }
    if (sessionInfo != nullptr) {
        sessionInfo->ShowNotice({});
    }
    if (part->record()) {
        part->record()->choices.Set(ImagePathKey(), Engine::Value(path));
    }
    // Lets ApplyMaterial recognise a picture and keep the path stored above, which an empty name
    // would make it remove.
    entry->name = path;
    RunCommand(std::move(*entry));
}

// Applies nothing itself. The command receives the record, the new entry and the current one,
// which has to be read before Execute because ApplyMaterial overwrites it.
void MaterialVariantOption::RunCommand(MaterialEntry next) {
    BuildingPart* part = owner.get();
    if (history == nullptr || commandFactory == nullptr || part == nullptr || !part->record()) {
        Engine::Debug::LogWarning("This part's material cannot change here: there is no edit history.", this);
        return;
    }
    history->Execute(commandFactory->Create(part->record(), std::move(next), CurrentOrBlank()));
}

// The blank entry has no material, so it serves as a starting point or a previous state but
// ApplyMaterial refuses it.
MaterialEntry MaterialVariantOption::CurrentOrBlank() const {
    if (currentEntry) {
        return *currentEntry;
    }
    MaterialEntry blank;
    blank.ratio = config.aspectRatio;
    return blank;
}

// Asked afresh on each use and null without a part or a world, so callers must test it.
PrefabCatalog* MaterialVariantOption::Catalog() const {
    const BuildingPart* part = owner.get();
    ICityWorld* world = part != nullptr ? part->world() : nullptr;
    return world != nullptr ? &world->catalog() : nullptr;
}

BuildingPart* MaterialVariantOption::part() const {
    return owner.get();
}

// Takes the message by value: the coroutine needs its own copy, as the caller's string is gone
// before the wait ends.
Engine::Coroutine MaterialVariantOption::ToastLater(std::string message) {
    co_await Engine::WaitForSeconds{ImageToastDelay};
    if (signalBus != nullptr) {
        signalBus->TryFire(App::ToastTextSignal{message});
    }
}

} // namespace Ostrane::Kavi7::City
