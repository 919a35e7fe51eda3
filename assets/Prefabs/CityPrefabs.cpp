#include "assets/Prefabs/CityPrefabs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Ostran.Core/extensions/Util.h"
#include "Ostrane.Kavi7/camera/SpawnedMarker.h"
#include "Ostrane.Kavi7/city/AreaInfluence.h"
#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/BoundsProbe.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/ChildVariantOption.h"
#include "Ostrane.Kavi7/city/HeightController.h"
#include "Ostrane.Kavi7/city/MaterialVariantOption.h"
#include "Ostrane.Kavi7/city/MeshBoundsHelper.h"
#include "Ostrane.Kavi7/city/PartModelDetails.h"
#include "Ostrane.Kavi7/city/PlacementProbe.h"
#include "Ostrane.Kavi7/city/RadiusEffectHost.h"
#include "Ostrane.Kavi7/city/RandomPartPicker.h"
#include "Ostrane.Kavi7/city/RotatablePart.h"
#include "Ostrane.Kavi7/city/ScaleShowHide.h"
#include "Ostrane.Kavi7/city/ShaderFloatReveal.h"
#include "Ostrane.Kavi7/city/TextOption.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"
#include "engine/math/Bounds.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StreamingAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace Ostrane::Kavi7::Assets {

namespace {

// How strongly a building turns the ground around it to its style: full at the building, gone three
// cells out, and half a step more per level.
constexpr City::AreaInfluence::Settings BuildingInfluence{.strength = 0.6f, .radius = 3.f, .levelFactor = 0.5f};

using Engine::PrimitiveType;
using Engine::Vector3;

// One primitive of a model: where it sits on the model's root and its colour.
struct Piece {
    PrimitiveType shape;
    Vector3 position;
    Vector3 scale;
    const char* colour;
};

enum class Root { Building, Part, Cell };

// The parts the sky links stretch between two buildings.
bool IsConnector(std::string_view id) {
    return id == "Parts/rope_bridge" || id == "Parts/walkway";
}

struct ModelRecipe {
    const char* id;
    Root root;
    std::vector<Piece> pieces;
};

std::shared_ptr<Engine::Material> Coloured(const char* html) {
    Engine::Color color;
    if (!Engine::ColorUtility::TryParseHtmlString(html, color)) {
        throw Engine::ArgumentException(std::string("Prefab colour '") + html + "' is not an HTML colour");
    }
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Lit"));
    material->SetName(std::string("city ") + html);
    material->SetColor("_Color", color);
    return material;
}

// Walls, then a roof prism: a house-like block of the given footprint and wall height.
std::vector<Piece> House(float width, float depth, float wall, const char* walls, const char* roof) {
    return {{PrimitiveType::Cube, {0, wall / 2, 0}, {width, wall, depth}, walls},
            {PrimitiveType::Prism, {0, wall + 0.3f, 0}, {width * 1.15f, 0.6f, depth * 1.15f}, roof}};
}

std::vector<Piece> Block(float width, float depth, float height, const char* colour) {
    return {{PrimitiveType::Cube, {0, height / 2, 0}, {width, height, depth}, colour}};
}

std::vector<ModelRecipe> Models() {
    std::vector<ModelRecipe> models = {
        {"Buildings/cottage_small", Root::Building, House(1.6f, 1.4f, 1.f, "#E8D9A8", "#A0522D")},
        {"Buildings/cottage_barn", Root::Building, House(2.f, 1.4f, 1.2f, "#B5533C", "#5C4033")},
        {"Buildings/cottage_two_storey", Root::Building, House(1.6f, 1.4f, 2.f, "#EDE3C8", "#8B3A2B")},
        {"Buildings/cottage_tall", Root::Building, House(1.4f, 1.4f, 3.f, "#F2EAD3", "#7A2E22")},
        {"Buildings/mill_base", Root::Building, {{PrimitiveType::Cylinder, {0, 1, 0}, {1.2f, 1, 1.2f}, "#D8CBB0"}}},
        {"Buildings/mill_tower",
         Root::Building,
         {{PrimitiveType::Cylinder, {0, 2, 0}, {1.2f, 2, 1.2f}, "#D8CBB0"},
          {PrimitiveType::Cube, {0, 3.2f, -0.7f}, {0.2f, 2.4f, 0.1f}, "#6B4F35"}}},
        {"Buildings/warehouse_low", Root::Building, Block(2.6f, 1.8f, 1.2f, "#8E9AA6")},
        {"Buildings/warehouse_high", Root::Building, Block(2.6f, 1.8f, 2.4f, "#7D8995")},
        {"Buildings/tower_base", Root::Building, Block(1.4f, 1.4f, 2.f, "#4F6D85")},
        {"Buildings/tower_mid", Root::Building, Block(1.4f, 1.4f, 4.f, "#4A657C")},
        {"Buildings/tower_mid_glass", Root::Building, Block(1.4f, 1.4f, 4.5f, "#6FA3C7")},
        {"Buildings/tower_top",
         Root::Building,
         {{PrimitiveType::Cube, {0, 3, 0}, {1.4f, 6, 1.4f}, "#3E5A70"},
          {PrimitiveType::Cylinder, {0, 6.5f, 0}, {0.1f, 0.5f, 0.1f}, "#C0C0C0"}}},
        {"Cells/meadow_grass", Root::Cell, {{PrimitiveType::Cube, {0, -0.05f, 0}, {1, 0.1f, 1}, "#7BB661"}}},
        {"Cells/meadow_flowers",
         Root::Cell,
         {{PrimitiveType::Cube, {0, -0.05f, 0}, {1, 0.1f, 1}, "#86C06A"},
          {PrimitiveType::Sphere, {0.2f, 0.05f, 0.25f}, {0.12f, 0.12f, 0.12f}, "#F2C14E"},
          {PrimitiveType::Sphere, {-0.3f, 0.05f, -0.1f}, {0.1f, 0.1f, 0.1f}, "#E76F51"}}},
        {"Cells/meadow_path",
         Root::Cell,
         {{PrimitiveType::Cube, {0, -0.05f, 0}, {1, 0.1f, 1}, "#7BB661"},
          {PrimitiveType::Cube, {0, 0.005f, 0}, {0.35f, 0.01f, 1}, "#C8B68A"}}},
        {"Cells/harbour_quay", Root::Cell, {{PrimitiveType::Cube, {0, -0.05f, 0}, {1, 0.1f, 1}, "#A7A39A"}}},
        {"Cells/harbour_water", Root::Cell, {{PrimitiveType::Cube, {0, -0.15f, 0}, {1, 0.1f, 1}, "#3E6E8E"}}},
        {"Parts/bench",
         Root::Part,
         {{PrimitiveType::Cube, {0, 0.25f, 0}, {0.8f, 0.06f, 0.3f}, "#8B5A2B"},
          {PrimitiveType::Cube, {0, 0.45f, -0.13f}, {0.8f, 0.3f, 0.05f}, "#8B5A2B"}}},
        {"Parts/lamp",
         Root::Part,
         {{PrimitiveType::Cylinder, {0, 0.75f, 0}, {0.06f, 0.75f, 0.06f}, "#2F3640"},
          {PrimitiveType::Sphere, {0, 1.55f, 0}, {0.2f, 0.2f, 0.2f}, "#FFE8A3"}}},
        {"Parts/planter",
         Root::Part,
         {{PrimitiveType::Cube, {0, 0.15f, 0}, {0.5f, 0.3f, 0.5f}, "#9C6B4E"},
          {PrimitiveType::Sphere, {0, 0.4f, 0}, {0.45f, 0.35f, 0.45f}, "#4C8C3A"}}},
        {"Parts/well",
         Root::Part,
         {{PrimitiveType::Cylinder, {0, 0.3f, 0}, {0.7f, 0.3f, 0.7f}, "#9A9A9A"},
          {PrimitiveType::Prism, {0, 1.1f, 0}, {0.9f, 0.3f, 0.9f}, "#7A2E22"}}},
        {"Parts/crane",
         Root::Part,
         {{PrimitiveType::Cube, {0, 1.5f, 0}, {0.25f, 3, 0.25f}, "#E0A030"},
          {PrimitiveType::Cube, {0.8f, 3, 0}, {2, 0.2f, 0.2f}, "#E0A030"}}},
        {"Parts/bollard", Root::Part, {{PrimitiveType::Cylinder, {0, 0.2f, 0}, {0.2f, 0.2f, 0.2f}, "#2F3640"}}},
        {"Parts/poster_board",
         Root::Part,
         {{PrimitiveType::Cube, {0, 0.9f, 0}, {1.6f, 0.9f, 0.05f}, "#F5F0E1"},
          {PrimitiveType::Cube, {0, 0.2f, 0}, {0.08f, 0.4f, 0.08f}, "#2F3640"}}},
        {"Parts/rope_bridge", Root::Part, {{PrimitiveType::Cube, {0, 0, 0}, {0.6f, 0.05f, 1}, "#8B5A2B"}}},
        {"Parts/walkway", Root::Part, {{PrimitiveType::Cube, {0, 0, 0}, {0.8f, 0.4f, 1}, "#9FC5E8"}}},
    };
    return models;
}

// A model's pieces drawn from one object: one mesh with a sub-mesh per piece at the piece's pose, each
// drawn with its piece's colour. One object per piece made every cell variant and every building's model
// a few objects larger, and nothing looks at these pieces one by one.
struct CombinedPieces {
    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<std::shared_ptr<Engine::Material>> colours;
    std::vector<Engine::Material*> materials; // kept alive by colours
};

CombinedPieces Combine(const std::string& meshName, const std::vector<Piece>& pieces) {
    std::vector<Engine::CombineInstance> parts;
    parts.reserve(pieces.size());
    CombinedPieces combined;
    for (const Piece& piece : pieces) {
        parts.push_back(
            {.mesh = Engine::Primitives::Shared(piece.shape),
             .subMeshIndex = 0,
             .transform = Engine::Matrix4x4::TRS(piece.position, Engine::Quaternion::identity, piece.scale)});
        combined.colours.push_back(Coloured(piece.colour));
        combined.materials.push_back(combined.colours.back().get());
    }
    combined.mesh = std::make_shared<Engine::Mesh>(meshName);
    combined.mesh->CombineMeshes(parts, false, true);
    return combined;
}

// The flower bed a marker shows, made at its size: the marker's drawing carries it itself, so that its
// show and hide (scaling the drawing to one or flat) scale the bed as they did when it sat on a child of
// its own.
std::shared_ptr<Engine::Mesh> BedMesh() {
    const Engine::CombineInstance bed{.mesh = Engine::Primitives::Shared(PrimitiveType::Sphere),
                                      .subMeshIndex = 0,
                                      .transform = Engine::Matrix4x4::Scale({0.18f, 0.08f, 0.18f})};
    auto mesh = std::make_shared<Engine::Mesh>("cell marker bed");
    mesh->CombineMeshes(std::span(&bed, 1), true, true);
    return mesh;
}

// Four paintable spots on the ground of a cell variant: small flower beds the brush plants where no
// building stands. Each is drawn only once it shows (see CellMarker).
void AddCellMarkers(City::CellVariant& variant, const std::shared_ptr<Engine::Mesh>& bed,
                    const std::shared_ptr<Engine::Material>& bloom) {
    variant.SetMarkerLook({.mesh = bed, .material = bloom});
    for (const Vector3 position :
         {Vector3{-0.3f, 0.f, -0.3f}, {0.3f, 0.f, -0.3f}, {-0.3f, 0.f, 0.3f}, {0.3f, 0.f, 0.3f}}) {
        (void)variant.AddMarker(position, {.testMode = City::MarkerTestMode::NeedsFree,
                                           .takenSource = City::MarkerTakenSource::Stored,
                                           .radius = 0.15f,
                                           .layerMask = Engine::Physics::AllLayers});
    }
}

// A cell variant: its ground, then its markers. The variant component comes first on the root, where
// the cell looks for it on every variant it makes.
Engine::Prefab CellPrefab(const ModelRecipe& recipe, const std::shared_ptr<Engine::Mesh>& bed) {
    const std::string name = Engine::Path::GetFileName(recipe.id);
    const CombinedPieces ground = Combine(name + " ground", recipe.pieces);
    const std::shared_ptr<Engine::Material> bloom = Coloured("#F4A6C1");
    return Engine::Prefab(name, [ground, bed, bloom](Engine::GameObject& object) {
        auto* variant = object.AddComponent<City::CellVariant>();
        object.AddComponent<Engine::MeshFilter>()->SetSharedMesh(ground.mesh);
        object.AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(ground.materials);
        AddCellMarkers(*variant, bed, bloom);
    });
}

// Where a part may stand: (height rule, surface rule, axis turned onto the surface normal).
struct PartRules {
    City::HeightRule height = City::HeightRule::Anywhere;
    City::SurfaceRule surface = City::SurfaceRule::FloorOrCeiling;
    City::SocketAxis axis = City::SocketAxis::Up;
};

PartRules RulesFor(std::string_view id) {
    if (id == "Parts/bench" || id == "Parts/planter" || id == "Parts/well" || id == "Parts/bollard") {
        return {City::HeightRule::GroundOnly};
    }
    if (id == "Parts/crane") {
        return {City::HeightRule::RaisedOnly};
    }
    if (id == "Parts/poster_board") {
        return {City::HeightRule::Anywhere, City::SurfaceRule::Wall, City::SocketAxis::Forward};
    }
    if (IsConnector(id)) {
        return {City::HeightRule::Anywhere, City::SurfaceRule::AnySurface};
    }
    return {};
}

// The box around a model's pieces, in the model's space.
Engine::Bounds BoundsOf(const std::vector<Piece>& pieces) {
    Engine::Bounds box;
    bool first = true;
    for (const Piece& piece : pieces) {
        const Engine::Bounds local = Engine::Primitives::Shared(piece.shape)->bounds();
        const Engine::Bounds placed(piece.position + Engine::Vector3::Scale(local.center, piece.scale),
                                    Engine::Vector3::Scale(local.size(), piece.scale));
        if (first) {
            box = placed;
            first = false;
        } else {
            box.Encapsulate(placed);
        }
    }
    return box;
}

// A closed box mesh filling `box`, for a level model's collision. Kept for the program's life: the
// building that shows the model references it from its own collider, also after the prefabs are
// registered anew.
Engine::Mesh* CollisionBox(const Engine::Bounds& box, const std::string& name) {
    static std::vector<std::unique_ptr<Engine::Mesh>> kept;
    const Engine::Mesh& cube = *Engine::Primitives::Shared(PrimitiveType::Cube);
    std::vector<Vector3> vertices = cube.vertices();
    for (Vector3& vertex : vertices) {
        vertex = box.center + Engine::Vector3::Scale(vertex, box.size());
    }
    auto mesh = std::make_unique<Engine::Mesh>(name + " collision");
    mesh->SetVertices(vertices);
    mesh->SetTriangles(cube.triangles());
    mesh->RecalculateBounds();
    kept.push_back(std::move(mesh));
    return kept.back().get();
}

// The rooftop box that half of the buildings keep, made by the details roll only where it stays.
std::shared_ptr<const City::DetailModel> Rooftop(const Engine::Bounds& box) {
    auto rooftop = std::make_shared<City::DetailModel>();
    rooftop->name = "Rooftop";
    rooftop->localPosition = {box.max().x * 0.5f, box.max().y, 0.f};
    rooftop->localScale = {0.25f, 0.3f, 0.25f};
    rooftop->mesh = Engine::Primitives::Shared(PrimitiveType::Cube);
    rooftop->material = Coloured("#5A5A5A");
    return rooftop;
}

// What the brush paints on a level model: one lit window per storey on its front, each growing in when
// painted and hidden once it sinks below the ground; and the rooftop the details roll may add.
City::PartModelDetails::Settings LevelDetails(Engine::GameObject& object, const Engine::Bounds& box,
                                              Engine::Material* glass,
                                              const std::shared_ptr<const City::DetailModel>& rooftop) {
    City::PartModelDetails::Settings settings;
    settings.topOffset = {0.f, box.max().y, 0.f};
    settings.pieces.reserve(static_cast<std::size_t>(std::max(0.f, std::ceil(box.max().y))));
    settings.details.reserve(1);
    int storey = 0;
    for (float y = 0.5f; y < box.max().y - 0.3f; y += 1.f) {
        Engine::GameObject* window =
            Engine::GameObject::Create("Window " + std::to_string(storey++), &object.transform());
        window->transform().SetLocalPosition({0.f, y, box.min().z - 0.02f});
        window->transform().SetLocalScale({0.35f, 0.35f, 1.f});
        // Made hidden: a building shows only its painted windows and hides every other one as it adopts
        // the model, so a window made shown would be woken only to be put away again.
        window->SetActive(false);
        window->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Primitives::Shared(PrimitiveType::Quad));
        window->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(glass);
        City::PieceEntry piece;
        piece.behaviour = Engine::Ref<City::PartBehaviour>(window->AddComponent<City::ScaleShowHide>());
        piece.heightGated = true;
        piece.minHeight = 0.f;
        settings.pieces.push_back(piece);
    }
    City::DetailToggle detail;
    detail.model = rooftop;
    settings.details.push_back(detail);
    return settings;
}

void AddPartSocket(Engine::GameObject& object, std::string_view id, const Engine::Bounds& box,
                   Engine::MeshFilter* mainMesh) {
    auto* collider = object.AddComponent<Engine::BoxCollider>();
    collider->SetCenter(box.center);
    collider->SetSize(box.size());
    const PartRules rules = RulesFor(id);
    City::AttachSocket::Settings settings;
    settings.anchor = Engine::Ref<Engine::Transform>(&object.transform());
    settings.mesh = Engine::Ref<Engine::MeshFilter>(mainMesh);
    settings.collider = Engine::Ref<Engine::Collider>(collider);
    settings.pivot = Engine::Ref<Engine::Transform>(&object.transform());
    settings.axis = rules.axis;
    settings.heightRule = rules.height;
    settings.surfaceRule = rules.surface;
    object.AddComponent<City::AttachSocket>()->SetSettings(settings);
    if (IsConnector(id)) {
        // Stretched along its length to the span it bridges.
        object.AddComponent<Camera::SpawnedMarker>()->SetSettings(
            {{1.f, 1.f, 0.f}, Camera::MarkerScaleMode::Lengthwise});
    } else {
        object.AddComponent<City::RotatablePart>()->SetSettings(
            {Engine::Ref<Engine::Transform>(&object.transform()), {}});
    }
}

// A child variant of the planter: primitives that fade in and out as one.
Engine::Prefab PlantVariant(const std::string& name, std::vector<Piece> pieces) {
    std::vector<std::pair<Piece, std::shared_ptr<Engine::Material>>> built;
    for (const Piece& piece : pieces) {
        built.emplace_back(piece, Coloured(piece.colour));
    }
    return Engine::Prefab(name, [built](Engine::GameObject& object) {
        City::ShaderFloatReveal::Settings settings;
        for (const auto& [piece, material] : built) {
            Engine::GameObject* child = Engine::GameObject::Create("Piece", &object.transform());
            child->transform().SetLocalPosition(piece.position);
            child->transform().SetLocalScale(piece.scale);
            child->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Primitives::Shared(piece.shape));
            auto* renderer = child->AddComponent<Engine::MeshRenderer>();
            renderer->SetSharedMaterial(material.get());
            settings.renderers.emplace_back(renderer);
        }
        settings.floatProperty = "_Reveal";
        object.AddComponent<City::ShaderFloatReveal>()->SetSettings(std::move(settings));
    });
}

// The planter's plants: two to start with and a young tree that has to be unlocked first.
std::vector<City::PickerEntry> PlanterVariants() {
    const auto plant = [](const char* name, std::vector<Piece> pieces, bool locked) {
        City::PickerEntry entry;
        entry.name = name;
        entry.prefab = std::make_shared<Engine::Prefab>(PlantVariant(name, std::move(pieces)));
        entry.locked = locked;
        return entry;
    };
    return {plant("shrub", {{PrimitiveType::Sphere, {0, 0.4f, 0}, {0.45f, 0.35f, 0.45f}, "#4C8C3A"}}, false),
            plant("flowers",
                  {{PrimitiveType::Sphere, {0.1f, 0.35f, 0.1f}, {0.15f, 0.15f, 0.15f}, "#F2C14E"},
                   {PrimitiveType::Sphere, {-0.12f, 0.35f, 0.05f}, {0.15f, 0.15f, 0.15f}, "#E76F51"},
                   {PrimitiveType::Sphere, {0.f, 0.35f, -0.12f}, {0.15f, 0.15f, 0.15f}, "#F4A6C1"}},
                  false),
            plant("planter_sapling",
                  {{PrimitiveType::Cylinder, {0, 0.5f, 0}, {0.06f, 0.2f, 0.06f}, "#6B4F35"},
                   {PrimitiveType::Sphere, {0, 0.85f, 0}, {0.35f, 0.35f, 0.35f}, "#3E7B2F"}},
                  true)};
}

// The choices a part offers: the poster board's picture (a poster of the content or one of the
// player's own), the planter's plant and the well's name plate.
void AddPartOptions(Engine::GameObject& object, std::string_view id) {
    if (id == "Parts/poster_board") {
        City::MaterialVariantOption::Settings settings;
        settings.renderer = Engine::Ref<Engine::Renderer>(
            object.transform().GetChild(0).gameObject().GetComponent<Engine::MeshRenderer>());
        settings.aspectRatio = {16, 9};
        settings.allowCustomImage = true;
        settings.primaryLabel = Engine::LocalizedString("Content", "option_next_poster");
        settings.secondaryLabel = Engine::LocalizedString("Content", "option_own_picture");
        object.AddComponent<City::MaterialVariantOption>()->SetSettings(std::move(settings));
    } else if (id == "Parts/planter") {
        Engine::GameObject& placeholder = object.transform().GetChild(1).gameObject();
        auto* picker = object.AddComponent<City::RandomPartPicker>();
        picker->SetEntries(PlanterVariants());
        City::ChildVariantOption::Settings settings;
        settings.picker = Engine::Ref<City::RandomPartPicker>(picker);
        settings.primaryLabel = Engine::LocalizedString("Content", "option_next_plant");
        settings.placeholder = Engine::Ref<Engine::GameObject>(&placeholder);
        object.AddComponent<City::ChildVariantOption>()->SetSettings(std::move(settings));
    } else if (id == "Parts/well") {
        Engine::GameObject* plate = Engine::GameObject::Create("Name plate", &object.transform());
        plate->transform().SetLocalPosition({0.f, 0.75f, 0.4f});
        auto* label = plate->AddComponent<Engine::Text>();
        label->SetText("Well: Town well");
        City::TextOption::Settings settings;
        settings.prefix = "Well: ";
        settings.label = Engine::Ref<Engine::Text>(label);
        settings.primaryLabel = Engine::LocalizedString("Content", "option_name_well");
        object.AddComponent<City::TextOption>()->SetSettings(std::move(settings));
    }
}

// A building's level model: its pieces drawn from the root, then the collision box and the details. Its
// windows stay objects of their own (the brush switches them one by one); its rooftop is made by the
// details roll if it keeps it.
// The previews keep showing the first piece's primitive, as they did when it was a child.
Engine::Prefab BuildingModelPrefab(const ModelRecipe& recipe) {
    const std::string name = Engine::Path::GetFileName(recipe.id);
    const CombinedPieces pieces = Combine(name + " model", recipe.pieces);
    Engine::Mesh* preview = recipe.pieces.empty() ? nullptr : Engine::Primitives::Shared(recipe.pieces.front().shape);
    const Engine::Bounds box = BoundsOf(recipe.pieces);
    Engine::Mesh* collision = CollisionBox(box, name);
    std::shared_ptr<Engine::Material> glass = Coloured("#FFE8A3");
    const std::shared_ptr<const City::DetailModel> rooftop = Rooftop(box);
    return Engine::Prefab(name, [pieces, preview, box, collision, glass, rooftop](Engine::GameObject& object) {
        auto* collider = object.AddComponent<Engine::MeshCollider>();
        collider->SetSharedMesh(collision);
        auto* details = object.AddComponent<City::PartModelDetails>();
        details->SetMesh(preview);
        details->SetMeshCollider(collider);
        object.AddComponent<Engine::MeshFilter>()->SetSharedMesh(pieces.mesh);
        object.AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(pieces.materials);
        details->SetSettings(LevelDetails(object, box, glass.get(), rooftop));
    });
}

// A sky link's connector: its pieces drawn from its root, which the link stretches along its length to
// the span, so the pieces stretch as they did as children. A city shows thousands of connectors, and
// nothing looks at a connector's pieces one by one.
Engine::Prefab ConnectorPrefab(const ModelRecipe& recipe) {
    const std::string id = recipe.id;
    const std::string name = Engine::Path::GetFileName(recipe.id);
    const CombinedPieces pieces = Combine(name + " model", recipe.pieces);
    const Engine::Bounds box = BoundsOf(recipe.pieces);
    return Engine::Prefab(name, [pieces, id, box](Engine::GameObject& object) {
        auto* filter = object.AddComponent<Engine::MeshFilter>();
        filter->SetSharedMesh(pieces.mesh);
        object.AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(pieces.materials);
        AddPartSocket(object, id, box, filter);
    });
}

// A part's model: one child per piece (its options and socket read them), then the socket and the
// options. The pieces share one mesh per primitive and one material per colour, made once per
// registration and kept alive by the prefab's builder.
Engine::Prefab MakePrefab(const ModelRecipe& recipe) {
    if (recipe.root == Root::Building) {
        return BuildingModelPrefab(recipe);
    }
    if (IsConnector(recipe.id)) {
        return ConnectorPrefab(recipe);
    }
    struct Built {
        Piece piece;
        std::shared_ptr<Engine::Material> material;
    };
    std::vector<Built> built;
    for (const Piece& piece : recipe.pieces) {
        built.push_back({piece, Coloured(piece.colour)});
    }
    const std::string id = recipe.id;
    const std::string name = Engine::Path::GetFileName(recipe.id);
    const Engine::Bounds box = BoundsOf(recipe.pieces);
    return Engine::Prefab(name, [built, id, box](Engine::GameObject& object) {
        Engine::MeshFilter* firstFilter = nullptr;
        for (const Built& item : built) {
            Engine::GameObject* child = Engine::GameObject::Create("Piece", &object.transform());
            child->transform().SetLocalPosition(item.piece.position);
            child->transform().SetLocalScale(item.piece.scale);
            auto* filter = child->AddComponent<Engine::MeshFilter>();
            filter->SetSharedMesh(Engine::Primitives::Shared(item.piece.shape));
            child->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(item.material.get());
            firstFilter = firstFilter != nullptr ? firstFilter : filter;
        }
        AddPartSocket(object, id, box, firstFilter);
        AddPartOptions(object, id);
    });
}

std::shared_ptr<Engine::Texture2D> LoadPicture(const std::string& path) {
    const Engine::DecodedImage image = Engine::ImageCodec::Decode(Engine::File::ReadAllBytes(path), path);
    auto texture = std::make_shared<Engine::Texture2D>(image.width, image.height, Engine::TextureFormat::RGBA32, false);
    texture->LoadRawTextureData(image.pixels);
    texture->SetName(Engine::Path::GetFileNameWithoutExtension(path));
    texture->Apply(false);
    return texture;
}

City::MaterialEntry ImageTemplate(Ostran::Core::AspectRatio ratio) {
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Texture"));
    material->SetName("image template " + ratio.ToString());
    return City::MaterialEntry{.index = -1, .material = std::move(material), .ratio = ratio, .name = {}, .texture = {}};
}

} // namespace

std::vector<std::string> RegisterCityPrefabs(std::string_view folder) {
    std::vector<std::string> ids;
    const std::shared_ptr<Engine::Mesh> bed = BedMesh();
    for (const ModelRecipe& recipe : Models()) {
        Engine::Resources::RegisterPrefab(std::string(folder) + "/" + recipe.id,
                                          recipe.root == Root::Cell ? CellPrefab(recipe, bed) : MakePrefab(recipe));
        ids.emplace_back(recipe.id);
    }
    Engine::Resources::RegisterPrefab(std::string(folder) + "/" + BuildingRootId, BuildingRootPrefab());
    Engine::Resources::RegisterPrefab(std::string(folder) + "/" + PartRootId, PartRootPrefab());
    ids.emplace_back(BuildingRootId);
    ids.emplace_back(PartRootId);
    return ids;
}

// The component order is the order the building sets its children up and tells them of placement: the
// bounds first, then the height (which reads the models' tops), the level visual, the influence on the
// ground around it (which reads the level) and the radius effects. The probes let the world grid move
// and turn the root.
Engine::Prefab BuildingRootPrefab() {
    return Engine::Prefab("Building", [](Engine::GameObject& root) {
        auto* building = root.AddComponent<City::Building>();
        auto* placement = root.AddComponent<City::PlacementProbe>();
        placement->SetBuilding(building);
        auto* probe = root.AddComponent<City::BoundsProbe>();
        probe->SetBuilding(building);
        auto* collider = root.AddComponent<Engine::MeshCollider>();
        auto* bounds = root.AddComponent<City::MeshBoundsHelper>();
        auto* height = root.AddComponent<City::HeightController>();
        auto* visual = root.AddComponent<City::BuildingLevelVisual>();
        // Each would find the others on the root as it wakes; every building would search its components
        // again for what the prefab already knows.
        placement->SetBounds(bounds);
        probe->SetBounds(bounds);
        bounds->SetMeshCollider(collider);
        bounds->SetLevelVisual(visual);
        height->SetBounds(bounds);
        visual->SetBounds(bounds);
        visual->SetHeightController(height);
        root.AddComponent<City::AreaInfluence>()->SetSettings(BuildingInfluence);
        root.AddComponent<City::RadiusEffectHost>()->SetLevelVisual(visual);
    });
}

Engine::Prefab PartRootPrefab() {
    return Engine::Prefab("Part", [](Engine::GameObject& root) { root.AddComponent<City::BuildingPart>(); });
}

City::ContentLoaderSettings CityContentSettings() {
    City::ContentLoaderSettings settings;
    settings.resourcesFolder = "City";
    if (auto empty = Engine::Resources::TryLoad<Engine::Texture2D>("City/Icons/empty")) {
        settings.emptyItemSprite = Ostran::Core::Util::CreateSprite(std::move(empty));
    }
    for (const Ostran::Core::AspectRatio ratio : {Ostran::Core::AspectRatio{1, 1}, {16, 9}, {1, 2}}) {
        settings.materialTemplates.push_back(ImageTemplate(ratio));
    }
    struct Poster {
        const char* file;
        Ostran::Core::AspectRatio ratio;
    };
    int index = 0;
    for (const Poster poster : {Poster{"Posters/square_sunrise.png", {1, 1}},
                                {"Posters/wide_harbour.png", {16, 9}},
                                {"Posters/wide_evening.png", {16, 9}},
                                {"Posters/wide_meadow.png", {16, 9}},
                                {"Posters/tall_tower.png", {1, 2}}}) {
        const std::string path = Engine::Path::Combine(Engine::StreamingAssets::root(), poster.file);
        try {
            City::MaterialEntry entry = ImageTemplate(poster.ratio);
            entry.texture = Ostran::Core::Util::CropToAspect(LoadPicture(path), poster.ratio);
            entry.material->SetTexture(City::ContentLoader::TextureProperty, entry.texture.get());
            entry.material->SetName(Engine::Path::GetFileNameWithoutExtension(path));
            entry.index = index++;
            entry.name = entry.material->name();
            settings.materialEntries.push_back(std::move(entry));
        } catch (const Engine::Exception& error) {
            Engine::Debug::LogError(std::string("A poster picture of the city content is missing: ") + error.what());
        }
    }
    return settings;
}

City::DefinitionRegistry CityLookRegistry() {
    City::DefinitionRegistry registry;
    auto add = [](std::vector<City::NamedTexture>& list, const char* name) {
        if (auto texture = Engine::Resources::Load<Engine::Texture2D>(std::string("City/Looks/") + name)) {
            list.push_back({std::move(texture), name});
        }
    };
    add(registry.firstList, "lut_warm");
    add(registry.firstList, "lut_cool");
    add(registry.secondList, "dirt_soft");
    return registry;
}

} // namespace Ostrane::Kavi7::Assets
