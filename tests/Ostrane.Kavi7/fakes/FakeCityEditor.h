/*
 * Stands in for the city behind the editing commands: edits change two maps keyed by record id, or
 * nothing at all, and leave a text line in one shared log. A test runs a command, then compares
 * the log and the maps with what it expects. Edits that name a building or part check the maps
 * first, so a rejected edit throws before it writes a line; the cell and effect brushes check
 * nothing. Part options are served by one object that writes into the same log.
 */
#pragma once

#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/MaterialEntry.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::Fakes {

// Records every edit as one line ("spawnPart", "height(1.5,instant)") and keeps the registered
// buildings and parts the way the grid's registry does: unknown identifiers throw KeyNotFound.
class FakeCityEditor final : public Editing::ICityEditor {
public:
    // Answers for whichever part was asked for. The public flags switch single abilities off, and
    // as the object is shared, a flag changed for one part holds for the others too.
    class Options final : public Editing::IPartOptions {
    public:
        explicit Options(FakeCityEditor& owner) : owner(owner) {}
        bool SetRotation(float degrees) override { return Note(rotatable, "rotate(" + Text(degrees) + ")"); }
        // A material named "brick" applied at once with scale 2 gives "material(brick,instant,2)".
        bool ApplyMaterial(const City::MaterialEntry& choice, bool instant, float scale) override {
            return Note(hasMaterial,
                        "material(" + choice.name + "," + (instant ? "instant" : "fade") + "," + Text(scale) + ")");
        }
        bool ApplyChildVariant(const std::string& choice) override { return Note(hasChild, "child(" + choice + ")"); }
        bool ApplyToggle(const std::string& choice) override { return Note(hasToggle, "toggle(" + choice + ")"); }
        bool ApplyText(const std::string& text) override { return Note(hasText, "text(" + text + ")"); }

        bool rotatable = true;
        bool hasMaterial = true;
        bool hasChild = true;
        bool hasToggle = true;
        bool hasText = true;

    private:
        // A missing ability returns false and leaves no line, so the log holds just the changes
        // that were accepted.
        bool Note(bool has, std::string line) {
            if (has) {
                owner.log.push_back(std::move(line));
            }
            return has;
        }
        FakeCityEditor& owner;
    };

    bool IsAvailable() const override { return available; }
    void SpawnPart(const std::shared_ptr<City::PlacedItemRecord>& record, bool loading) override {
        // Assigning by id means a second spawn with the same id replaces the earlier record
        // instead of failing.
        parts[record->id] = record;
        log.push_back(std::string("spawnPart") + (loading ? "(loading)" : ""));
    }
    void RemovePart(const std::shared_ptr<City::PlacedItemRecord>& record, bool) override {
        // The erase count doubles as the existence check: zero means the id was unknown, and the
        // throw comes before the log line.
        if (parts.erase(record->id) == 0) {
            throw Engine::KeyNotFoundException("no part " + record->id.ToString());
        }
        log.push_back("removePart");
    }
    // The parts handed over are registered along with the building. A null list and an empty one
    // both log "spawnBuilding(0)".
    void SpawnBuilding(const std::shared_ptr<City::BuildingRecord>& record, const Editing::PartRecords* with,
                       bool) override {
        buildings[record->id] = record;
        if (with != nullptr) {
            for (const auto& part : *with) {
                parts[part->id] = part;
            }
        }
        log.push_back("spawnBuilding(" + std::to_string(with != nullptr ? with->size() : 0) + ")");
    }
    void RemoveBuilding(const std::shared_ptr<City::BuildingRecord>& record,
                        const Editing::PartRecords* with) override {
        // The building is checked before its parts are touched, so an unknown id leaves the part
        // map as it was.
        if (buildings.erase(record->id) == 0) {
            throw Engine::KeyNotFoundException("no building " + record->id.ToString());
        }
        if (with != nullptr) {
            for (const auto& part : *with) {
                // Parts already gone are passed over silently; the number logged below is the
                // length of the list, not the number of parts erased.
                parts.erase(part->id);
            }
        }
        log.push_back("removeBuilding(" + std::to_string(with != nullptr ? with->size() : 0) + ")");
    }
    // Scans all parts for the parent id. The result follows the map's Guid order, not the order of
    // spawning, and is a list of its own, so the map may change while a caller walks it.
    Editing::PartRecords GetPartRecordsOfBuilding(const Engine::Guid& building) const override {
        Editing::PartRecords found;
        for (const auto& [id, part] : parts) {
            if (part->parentId == building) {
                found.push_back(part);
            }
        }
        return found;
    }
    // A height of 1.5 logs "height(1.5)", or "height(1.5,instant)" when instant. The value itself
    // is not stored in the record.
    void SetBuildingHeight(const Engine::Guid& id, float value, bool instant) override {
        Require(id);
        log.push_back("height(" + Text(value) + (instant ? ",instant" : "") + ")");
    }
    void RotateBuilding(const Engine::Guid& id, float degrees) override {
        Require(id);
        log.push_back("rotateBuilding(" + Text(degrees) + ")");
    }
    // Just the log shows the move; the record keeps its old position.
    void MoveBuilding(const Engine::Guid& id, Engine::Vector3 p) override {
        Require(id);
        log.push_back("move(" + Text(p.x) + "," + Text(p.y) + "," + Text(p.z) + ")");
    }
    // Logs how many points came, not where they are: three points with 2 and 0.5 give
    // "cells(3,2,0.5)". The result is true even for no points.
    bool AffectCellsAroundPoints(std::span<const Engine::Vector3> p, float r, float t) override {
        log.push_back("cells(" + std::to_string(p.size()) + "," + Text(r) + "," + Text(t) + ")");
        return true;
    }
    bool AffectCellsAroundPointsAlt(std::span<const Engine::Vector3> p, float r, float t) override {
        log.push_back("cellsAlt(" + std::to_string(p.size()) + "," + Text(r) + "," + Text(t) + ")");
        return true;
    }
    // The id is ignored, so an effect is logged even for a building that was not spawned.
    void ApplyEffectAtPositions(const Engine::Guid&, std::span<const Engine::Vector3> p, float r, float t) override {
        log.push_back("effect(" + std::to_string(p.size()) + "," + Text(r) + "," + Text(t) + ")");
    }
    void ApplyEffectAtPositionsAlt(const Engine::Guid&, std::span<const Engine::Vector3> p, float r, float t) override {
        log.push_back("effectAlt(" + std::to_string(p.size()) + "," + Text(r) + "," + Text(t) + ")");
    }
    // The id serves as an existence check; the same options object comes back for each known part.
    Editing::IPartOptions& GetPart(const Engine::Guid& id) override {
        if (parts.find(id) == parts.end()) {
            throw Engine::KeyNotFoundException("no part " + id.ToString());
        }
        return options;
    }

    // Stream formatting drops trailing zeros and keeps six significant digits, so 2.0 reads "2"
    // and 1.5 reads "1.5". Expected log lines in tests depend on this form.
    static std::string Text(float value) {
        std::ostringstream text;
        text << value;
        return text.str();
    }

    bool available = true;
    std::vector<std::string> log;
    std::map<Engine::Guid, std::shared_ptr<City::BuildingRecord>> buildings;
    std::map<Engine::Guid, std::shared_ptr<City::PlacedItemRecord>> parts;
    Options options{*this};

private:
    // Guards the edits that name a building; it has to run before the log line is written.
    void Require(const Engine::Guid& id) const {
        if (buildings.find(id) == buildings.end()) {
            throw Engine::KeyNotFoundException("no building " + id.ToString());
        }
    }
};

// A building record of a one-prefab table, at `position`.
inline std::shared_ptr<City::BuildingRecord> MakeBuildingRecord(Engine::Vector3 position = {2, 0, 3}) {
    auto table = std::make_shared<City::WeightedRandomTable>();
    table->name = "meadow_cottage";
    // One tier with one candidate leaves a single prefab value in the table.
    table->tiers.resize(1);
    table->tiers[0].candidates.resize(1);
    table->tiers[0].candidates[0].value = "Buildings/cottage_small";
    auto selector = std::make_shared<City::SeededSelector>(table, 3, false);
    return std::make_shared<City::BuildingRecord>(position, Engine::Quaternion::identity, selector, "cottage");
}

// The part sits at the origin with a default item definition. With the default argument its parent
// is the empty Guid, so a lookup by any other building id passes over it.
inline std::shared_ptr<City::PlacedItemRecord> MakePartRecord(Engine::Guid parent = Engine::Guid::Empty) {
    auto record = std::make_shared<City::PlacedItemRecord>(Engine::Vector3{}, Engine::Quaternion::identity,
                                                           std::make_shared<City::ItemDefinition>());
    record->parentId = parent;
    return record;
}

} // namespace Ostrane::Kavi7::Fakes
