/*
 * Renders a grid and its sky links as lines of text. Of joins the lines of Cells, Buildings, Parts
 * and Links and closes with the grid's totals; the first four go through Describe for the object
 * trees they show, and Describe hands a variant's markers to DescribeMarker. Links are sorted and
 * cell influences can be, while the other lines keep the order in which the grid hands its objects
 * out. The functions share no state and read live objects, so a view describes the moment it was
 * taken.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/camera/SpawnedMarker.h"
#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingLevelVisual.h"
#include "Ostrane.Kavi7/city/BuildingPart.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/CellMarker.h"
#include "Ostrane.Kavi7/city/CellVariant.h"
#include "Ostrane.Kavi7/city/GridCell.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "Ostrane.Kavi7/city/SkyLinkManager.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/io/ValueCodec.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Ostrane::Kavi7::Fakes {

// The whole city as anything outside it could read it, one line per cell, building, part and link, so
// two cities compare line by line and a difference names the object.
class CityView {
public:
    // Rounding to four decimals sets the tolerance of every pose comparison: 1.00001 and 1 both
    // read 1.0000, while 1.0001 differs.
    static std::string Text(Engine::Vector3 v) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "(%.4f, %.4f, %.4f)", static_cast<double>(v.x), static_cast<double>(v.y),
                      static_cast<double>(v.z));
        return buffer;
    }

    // An object and everything below it: names, flags, poses, components, tweens and marker states.
    static void Describe(const Engine::GameObject& object, std::ostringstream& out) {
        const Engine::Transform& at = object.transform();
        out << " [" << object.name() << " self " << object.activeSelf() << " shown " << object.activeInHierarchy()
            << " at " << Text(at.localPosition()) << " turned " << Text(at.localEulerAngles()) << " scale "
            << Text(at.localScale()) << " components " << object.componentCount() << " tweening "
            << Engine::TweenManager::IsTweening(&at);
        // Markers are reached through the variant's own list rather than by searching the tree, so
        // they appear in that list's order and before the children.
        const auto* variant = object.GetComponent<City::CellVariant>();
        if (variant != nullptr) {
            for (const City::CellMarker& marker : variant->markers()) {
                DescribeMarker(marker, out);
            }
        }
        for (std::size_t i = 0; i < at.childCount(); ++i) {
            const Engine::GameObject& child = at.GetChild(i).gameObject();
            // Drawings of markers are skipped because DescribeMarker has already covered them.
            // Without this, a hidden marker that still holds a drawing object would read
            // differently from one that holds none.
            if (variant == nullptr || !variant->IsMarkerDrawing(child)) {
                Describe(child, out);
            }
        }
        out << "]";
    }

    // A marker as the player and the brush see it: taken and valid, and drawn (with its pose and tween)
    // or hidden, whether or not it has a drawing object while hidden.
    static void DescribeMarker(const City::CellMarker& marker, std::ostringstream& out) {
        // The two flags run together with taken first, so "marker 10" is a taken marker that is
        // not valid.
        out << " marker " << marker.taken() << marker.valid() << " at " << Text(marker.localPosition());
        const Engine::GameObject* drawing = marker.drawing();
        // Both tests are needed: a drawing that exists but is not shown and a drawing that does
        // not exist give the same "hidden", and the code below may then rely on the pointer.
        if (!marker.drawnNow() || drawing == nullptr) {
            out << " hidden";
            return;
        }
        const Engine::Transform& at = drawing->transform();
        out << " drawn at " << Text(at.localPosition()) << " scale " << Text(at.localScale()) << " components "
            << drawing->componentCount() << " tweening " << Engine::TweenManager::IsTweening(&at);
    }

    // A cell's influences in the order it keeps them, or as a set: that order follows the order its
    // buildings came and went in, which a save does not keep.
    enum class InfluenceOrder { Kept, AsSet };

    // Entries run column by column, so cell (i, j) is at index i * size.y + j.
    static std::vector<std::string> Cells(City::WorldGrid& grid, InfluenceOrder order) {
        std::vector<std::string> view;
        const Engine::Vector2Int size = grid.cellGrid().Size();
        for (int i = 0; i < size.x; ++i) {
            for (int j = 0; j < size.y; ++j) {
                City::GridCell& cell = *grid.cellGrid().Get(i, j);
                std::ostringstream out;
                out << "cell (" << i << ", " << j << ") " << cell.variantId() << " level " << cell.value()
                    << " saturated " << grid.IsSaturated(cell) << " filled " << grid.IsFilled(cell) << " influences";
                // The influences are gathered as strings first, so that they can be put in order
                // before anything is written.
                std::vector<std::string> influences;
                for (const auto& [source, influence] : cell.influences()) {
                    influences.push_back(std::to_string(source) + ":" + influence.key() + "=" +
                                         std::to_string(influence.weight));
                }
                if (order == InfluenceOrder::AsSet) {
                    // This sorts by text, which puts source 10 before source 2. That is enough
                    // here, since equal sets still end up in equal order.
                    std::sort(influences.begin(), influences.end());
                }
                for (const std::string& influence : influences) {
                    out << " " << influence;
                }
                out << " kept";
                // Kept positions stay in their stored order even with AsSet, so the same positions
                // in another order make a different line.
                for (const Engine::Vector3 kept : cell.data().positions) {
                    out << " " << Text(kept);
                }
                out << " variant";
                if (const Engine::GameObject* shown = cell.variantInstance()) {
                    // The parent is compared by address, not by name, so a variant hanging under
                    // another cell's object reads "elsewhere". A shown variant must have a parent,
                    // as it is dereferenced unchecked.
                    out << (&shown->transform().parent()->gameObject() == &cell.gameObject() ? " in cell"
                                                                                             : " elsewhere");
                    Describe(*shown, out);
                }
                view.push_back(out.str());
            }
        }
        return view;
    }

    // Each building must already have its record, the record's selector and a BuildingLevelVisual,
    // since all three are dereferenced unchecked. Lines follow the iteration order of the grid's
    // buildings.
    static std::vector<std::string> Buildings(const City::WorldGrid& grid) {
        std::vector<std::string> view;
        for (const auto& [id, entry] : grid.buildings()) {
            const City::Building& building = *entry.get();
            const City::BuildingRecord& record = *building.record();
            std::ostringstream out;
            out << "building " << id.ToString() << " at " << Text(building.transform().position()) << " turned "
                << Text(building.transform().eulerAngles()) << " height " << record.heightValue << " level "
                << record.level << " " << record.definitionId << "/" << record.tableName << " seed "
                << record.selector->seed();
            const auto* visual = building.GetComponent<City::BuildingLevelVisual>();
            out << " model " << visual->modelId();
            // The model id is written even when no model instance exists, so a missing instance
            // shows as an id with no object tree after it.
            if (const Engine::GameObject* model = visual->modelInstance()) {
                Describe(*model, out);
            }
            if (const auto* collider = building.GetComponent<Engine::MeshCollider>()) {
                // A collider without a mesh reads "-", which keeps it apart from a building
                // without a collider, where nothing is written.
                out << " collides " << (collider->sharedMesh() != nullptr ? collider->sharedMesh()->name() : "-");
            }
            std::vector<std::string> ends;
            for (const City::SkyLink* link : building.links()) {
                // Picks the end that is not this building. If this building is b and a is null,
                // the first test fails, a is chosen and the end reads "gone".
                const City::Building* other = link->a() == &building ? link->b() : link->a();
                ends.push_back(other != nullptr ? other->record()->id.ToString() : "gone");
            }
            // Sorting the ids makes the line independent of the order in which the building holds
            // its links.
            std::sort(ends.begin(), ends.end());
            out << " links";
            for (const std::string& end : ends) {
                out << " " << end;
            }
            view.push_back(out.str());
        }
        return view;
    }

    // World poses come from the part's transform and the parent id from its record, so the line
    // shows both where the part hangs and what its record says. The part's transform must have a
    // parent.
    static std::vector<std::string> Parts(const City::WorldGrid& grid) {
        std::vector<std::string> view;
        for (const auto& [id, entry] : grid.parts()) {
            const City::BuildingPart& part = *entry.get();
            const City::PlacedItemRecord& record = *part.record();
            std::ostringstream out;
            out << "part " << id.ToString() << " of " << record.parentId.ToString() << " "
                << record.definition->identifier << " at " << Text(part.transform().position()) << " turned "
                << Text(part.transform().eulerAngles()) << " under " << part.transform().parent()->gameObject().name()
                << " variant " << record.childVariant << " choices";
            // The choices are compared through their encoded bytes. The cast makes each byte print
            // as a number; a byte of 65 would otherwise come out as the letter A.
            for (const std::uint8_t byte : Engine::ValueCodec::Encode(Engine::Value(record.choices))) {
                out << " " << static_cast<int>(byte);
            }
            // The line already holds the world pose; the tree adds the pose relative to the
            // parent, so a part moved along with its parent changes only the first.
            Describe(part.gameObject(), out);
            view.push_back(out.str());
        }
        return view;
    }

    // Each link by its ends' ids (in the order the link keeps them) and its connector as shown.
    static std::vector<std::string> Links(const City::SkyLinkManager& manager) {
        std::vector<std::string> view;
        for (const auto& link : manager.links()) {
            std::ostringstream out;
            // The ends are not sorted, so a link from A to B and one from B to A read differently.
            // An end that is null reads "gone" instead of an id.
            out << "link " << (link->a() != nullptr ? link->a()->record()->id.ToString() : "gone") << " - "
                << (link->b() != nullptr ? link->b()->record()->id.ToString() : "gone") << " defined "
                << link->hasDefinition() << " connector";
            if (const Camera::SpawnedMarker* connector = link->connector()) {
                out << " at " << Text(connector->transform().position()) << " turned "
                    << Text(connector->transform().eulerAngles());
                Describe(connector->gameObject(), out);
            }
            view.push_back(out.str());
        }
        // Sorting the finished lines removes the manager's own link order from the comparison.
        std::sort(view.begin(), view.end());
        return view;
    }

    // The order argument reaches only the cell lines. An 8 by 8 grid with two buildings, three
    // parts and one link gives 64 + 2 + 3 + 1 lines and the totals, 71 in all.
    static std::vector<std::string> Of(City::WorldGrid& grid, const City::SkyLinkManager& manager,
                                       InfluenceOrder order) {
        std::vector<std::string> view = Cells(grid, order);
        for (auto part : {Buildings(grid), Parts(grid), Links(manager)}) {
            view.insert(view.end(), part.begin(), part.end());
        }
        // The totals are the grid's own counts, not sums over the flags in the cell lines, so a
        // count that drifts from the cells shows up here.
        view.push_back("filled " + std::to_string(grid.FilledCellCount()) + " saturated " +
                       std::to_string(grid.SaturatedCellCount()));
        return view;
    }
};

} // namespace Ostrane::Kavi7::Fakes
