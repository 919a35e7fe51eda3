/*
 * Wires a placed part to its record, its building and its model, and undoes the building wiring on
 * removal. Init attaches first and builds the model second, because the model step reads the level
 * visual found while attaching. From then on events drive the part: building moves and height
 * changes write its pose into the record, and a new level model switches the whole object on or
 * off. OnPlaced must run before ApplyMaterial has renderers to tint, and the tinting pair matches
 * renderers to saved materials by index.
 */
#include "Ostrane.Kavi7/city/BuildingPart.h"

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "Ostrane.Kavi7/city/ICityWorld.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Hash.h"
#include "engine/di/DiContainer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::City {

namespace {

// The key is hashed from this text, so editing it gives a different key and choices stored under
// the old one are no longer found.
constexpr const char* LevelChoiceKeyText = "part.levelModel";

// Null when the choice is absent or not a string. Otherwise the pointer leads into the record's
// own value, so it must not be kept across a change to the choices.
const std::string* StoredLevelChoice(const PlacedItemRecord& record) {
    const Engine::Value* value = record.choices.Find(BuildingPart::LevelChoiceKey());
    return value != nullptr && value->kind() == Engine::ValueKind::String ? &value->AsString() : nullptr;
}

} // namespace

Engine::Value BuildingPart::LevelChoiceKey() {
    static constexpr int Key = Engine::Hash::Seed(LevelChoiceKeyText);
    return Engine::Value(static_cast<std::int32_t>(Key));
}

void BuildingPart::Init(std::shared_ptr<PlacedItemRecord> record, ICityWorld& world, Engine::DiContainer& container,
                        Building* building) {
    // Checked before anything changes, so a null record leaves the name, owner and counter as they
    // were.
    if (!record) {
        throw Engine::ArgumentNullException("BuildingPart::Init needs the part's record.");
    }
    gameObject().SetName(NamePrefix + record->id.ToString());
    owner = Engine::Ref<Building>(building);
    // Has to be set before attaching, which reads the record's choices and may write one.
    partRecord = std::move(record);
    cityWorld = &world;
    AttachToBuilding(building);
    BuildModel(world, container);
    // The children come from the socket's object, so a part whose model or socket is missing keeps
    // an empty list and later notifications reach nobody.
    children.clear();
    if (AttachSocket* found = modelSocket.get()) {
        for (IPartChild* child : found->GetComponents<IPartChild>()) {
            children.emplace_back(child);
        }
    }
    ForEachChild([this](IPartChild& child) { child.Setup(*this); });
}

// False has two meanings: no building at all, or a parent without a level visual. In the second
// case the counter and the building's two events are already taken up, and OnRemoved still has to
// release them. The object must be parented before this runs.
bool BuildingPart::AttachToBuilding(Building* building) {
    if (building == nullptr) {
        return false;
    }
    // Takes the current count and moves it on: with a counter of 3 this part gets ordinal 3 and
    // the building goes to 4.
    partOrdinal = building->partCounter();
    building->SetPartCounter(partOrdinal + 1);
    movedToken = building->Moved.Add(this, &BuildingPart::SyncRecordPose);
    heightToken = building->HeightChanged.Add(this, &BuildingPart::OnBuildingHeightChanged);
    Engine::Transform* parent = transform().parent();
    BuildingLevelVisual* found = parent != nullptr ? parent->gameObject().GetComponent<BuildingLevelVisual>() : nullptr;
    if (found == nullptr) {
        return false;
    }
    visual = Engine::Ref<BuildingLevelVisual>(found);
    modelToken = found->modelChanged.Add(this, &BuildingPart::OnLevelModelChanged);
    const Engine::GameObject* current = found->modelInstance();
    // An existing choice is kept, so a part rebuilt from its record stays tied to its first model
    // rather than to the one showing now.
    if (current != nullptr && StoredLevelChoice(*partRecord) == nullptr) {
        partRecord->choices.Set(LevelChoiceKey(), Engine::Value(current->name()));
    }
    return true;
}

// Relies on the record having a definition. Each failure returns early and leaves the later
// references empty, but Init carries on, so the part can exist without a model, socket or
// collider.
void BuildingPart::BuildModel(ICityWorld& world, Engine::DiContainer& container) {
    const std::string& path = partRecord->definition->prefabPath;
    const std::shared_ptr<Engine::Prefab> prefab = world.catalog().LoadPrefab(path);
    if (!prefab) {
        Engine::Debug::LogError("The part '" + partRecord->definition->identifier + "' has no model at '" + path + "'.",
                                this);
        return;
    }
    Engine::GameObject* instance = container.InstantiatePrefab(*prefab, &transform());
    if (instance == nullptr) {
        return;
    }
    modelObject = Engine::Ref<Engine::GameObject>(instance);
    // Drops any offset stored in the prefab, so the model sits exactly on the part's origin.
    instance->transform().SetLocalPosition(Engine::Vector3::zero);
    instance->transform().SetLocalRotation(Engine::Quaternion::identity);
    AttachSocket* found = instance->GetComponentInChildren<AttachSocket>();
    if (found == nullptr) {
        Engine::Debug::LogError("The part model '" + instance->name() + "' has no attach socket; the part stays bare.",
                                this);
        return;
    }
    modelSocket = Engine::Ref<AttachSocket>(found);
    found->Setup(*this);
    // Sets the first visibility; later changes arrive through OnLevelModelChanged. A part without
    // a level visual is not touched here.
    if (const BuildingLevelVisual* levelVisual = visual.get()) {
        ShowOnlyOnChosenModel(levelVisual->modelInstance());
    }
    CopyCollider(*found);
}

// Handles box and mesh colliders only. With another kind, or none, the source stays where it is
// and the root collider is left unset.
void BuildingPart::CopyCollider(AttachSocket& socket) {
    Engine::Collider* source = socket.settings().collider.get();
    if (auto* box = dynamic_cast<Engine::BoxCollider*>(source)) {
        auto* copy = gameObject().GetOrAddComponent<Engine::BoxCollider>();
        copy->SetSize(box->size());
        copy->SetCenter(box->center());
        copiedCollider = Engine::Ref<Engine::Collider>(copy);
        // Goes last because size and center are read from it; afterwards the part's copy stands in
        // for the model's collider.
        Engine::Destroy(box);
    } else if (auto* mesh = dynamic_cast<Engine::MeshCollider*>(source)) {
        auto* copy = gameObject().GetOrAddComponent<Engine::MeshCollider>();
        copy->SetSharedMesh(mesh->sharedMesh());
        copy->SetConvex(mesh->convex());
        copiedCollider = Engine::Ref<Engine::Collider>(copy);
        Engine::Destroy(mesh);
    }
}

void BuildingPart::OnPlaced(bool instant) {
    if (!partRecord) {
        Engine::Debug::LogWarning(Building::MissingRecordWarning, this);
    }
    // Children go first, so renderers they add while being placed are collected below.
    ForEachChild([instant](IPartChild& child) { child.OnPlaced(instant); });
    renderers.clear();
    for (Engine::Renderer* renderer : gameObject().GetComponentsInChildren<Engine::Renderer>()) {
        renderers.emplace_back(renderer);
    }
    // Old entries would no longer line up with the new renderer list. The reserve spares
    // ApplyMaterial from growing the vector.
    savedMaterials.clear();
    savedMaterials.reserve(renderers.size());
}

// Lowers the building's counter on each call, so it should run once per attached part. The visual
// and the building are looked up separately because either may already be gone.
void BuildingPart::OnRemoved(bool instant) {
    isRemoved = true;
    if (BuildingLevelVisual* levelVisual = visual.get()) {
        levelVisual->modelChanged.Remove(modelToken);
    }
    modelToken = {};
    if (Building* building = owner.get()) {
        building->SetPartCounter(building->partCounter() - 1);
        building->Moved.Remove(movedToken);
        building->HeightChanged.Remove(heightToken);
    }
    movedToken = {};
    heightToken = {};
    // The part's address is the tween id. As this comes before the children are told, a tween that
    // a child starts under that id in its OnRemoved is not killed here.
    Engine::TweenManager::Kill(Engine::TweenId(this), false);
    ForEachChild([instant](IPartChild& child) { child.OnRemoved(instant); });
}

void BuildingPart::DestroySelf() {
    Engine::Destroy(&gameObject());
}

void BuildingPart::ApplyMaterial(Engine::Material* material) {
    savedMaterials.clear();
    for (const auto& entry : renderers) {
        Engine::Renderer* renderer = entry.get();
        // A renderer that is gone still gets a null entry, which keeps index i the same in both
        // lists.
        savedMaterials.emplace_back(renderer != nullptr ? renderer->sharedMaterial() : nullptr);
        if (renderer != nullptr) {
            renderer->SetSharedMaterial(material);
        }
    }
}

void BuildingPart::RestoreMaterials() {
    // The second bound makes a call without a preceding ApplyMaterial do nothing.
    for (std::size_t i = 0; i < renderers.size() && i < savedMaterials.size(); ++i) {
        if (Engine::Renderer* renderer = renderers[i].get()) {
            renderer->SetSharedMaterial(savedMaterials[i].get());
        }
    }
    savedMaterials.clear();
}

bool BuildingPart::IsTopLevel() const {
    return partRecord && partRecord->parentId == Engine::Guid::Empty;
}

Engine::Vector3 BuildingPart::Position() const {
    return transform().position();
}

// Comes from the record while Position reads the live transform, so the two can disagree until
// SyncRecordPose next runs.
Engine::Quaternion BuildingPart::Rotation() const {
    return partRecord ? partRecord->rotation : Engine::Quaternion::identity;
}

Engine::Collider* BuildingPart::rootCollider() const {
    return copiedCollider.get();
}

void BuildingPart::SetRootCollider(Engine::Collider* value) {
    copiedCollider = Engine::Ref<Engine::Collider>(value);
}

Engine::GameObject* BuildingPart::model() const {
    return modelObject.get();
}

AttachSocket* BuildingPart::socket() const {
    return modelSocket.get();
}

void BuildingPart::SetSocket(AttachSocket* value) {
    modelSocket = Engine::Ref<AttachSocket>(value);
}

Building* BuildingPart::building() const {
    return owner.get();
}

void BuildingPart::SetBuilding(Building* value) {
    owner = Engine::Ref<Building>(value);
}

BuildingLevelVisual* BuildingPart::levelVisual() const {
    return visual.get();
}

void BuildingPart::SyncRecordPose() {
    if (partRecord) {
        partRecord->position = transform().position();
        partRecord->rotation = transform().rotation();
    }
}

// The arguments are not needed, since the pose is read from the transform as it stands when the
// event arrives.
void BuildingPart::OnBuildingHeightChanged(float level, float value, bool instant) {
    static_cast<void>(level);
    static_cast<void>(value);
    static_cast<void>(instant);
    SyncRecordPose();
}

void BuildingPart::OnLevelModelChanged(PartModelDetails& model, bool instant) {
    static_cast<void>(instant);
    ShowOnlyOnChosenModel(&model.gameObject());
}

// A part without a stored choice (placed before its building showed any model) is always shown.
void BuildingPart::ShowOnlyOnChosenModel(const Engine::GameObject* currentModel) {
    const std::string* chosen = partRecord ? StoredLevelChoice(*partRecord) : nullptr;
    if (chosen == nullptr) {
        gameObject().SetActive(true);
        return;
    }
    // Compares names, not pointers, so a choice kept in the record can match an instance built
    // later. With a stored choice and no current model the part is hidden.
    gameObject().SetActive(currentModel != nullptr && currentModel->name() == *chosen);
}

template <class F>
void BuildingPart::ForEachChild(F&& call) {
    // The index and the re-read size keep the loop valid if a call changes the list; references to
    // destroyed children are skipped.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (IPartChild* child = children[i].get()) {
            call(*child);
        }
    }
}

} // namespace Ostrane::Kavi7::City
