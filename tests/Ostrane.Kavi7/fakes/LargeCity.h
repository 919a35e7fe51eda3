/*
 * Builds a state tree whose size grows with the building count and judges such a tree when it
 * comes back. Capturing stamps the current generation on the city and on every building. Checking
 * compares the building stamps with the city's, and restoring adopts the generation only when that
 * check passes, so a refused state leaves the old one in place.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Ostran.Core/storage/ISaveable.h"
#include "engine/io/SerializedRecords.h"
#include "engine/io/Value.h"

namespace Ostrane::Kavi7::Fakes {

// A city-sized saveable until the world grid saves itself: `count` buildings of four parts each, with
// positions, heights, paint and options. Every building carries the generation it was captured at, so a
// file mixing two saves, or cut short, is told apart from a whole one.
class LargeCity final : public Ostran::Core::ISaveable {
public:
    explicit LargeCity(int count) : count(count) {}

    std::string Key() const override { return "city"; }
    Engine::Value CaptureState() override {
        Engine::ValueList buildings;
        // `count` must not be negative: the cast to size_t would turn it into a huge reservation.
        buildings.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            buildings.emplace_back(Building(i));
        }
        Engine::ValueDictionary city;
        city.Set("generation", generation);
        city.Set("count", count);
        city.Set("buildings", std::move(buildings));
        return city;
    }
    void RestoreState(const Engine::Value& state, std::int32_t) override {
        // Assigned even when the check fails, so a refused state also wipes the result of an
        // earlier good restore.
        restoredGeneration = Check(state);
        if (restoredGeneration) {
            generation = *restoredGeneration;
        }
    }

    // The generation of a whole city of `count` buildings; nothing for anything else.
    [[nodiscard]] std::optional<std::int32_t> Check(const Engine::Value& state) const {
        if (state.kind() != Engine::ValueKind::Dictionary) {
            return std::nullopt;
        }
        const Engine::ValueDictionary& city = state.AsDictionary();
        const Engine::Value* gen = city.Find("generation");
        const Engine::Value* buildings = city.Find("buildings");
        // The list is measured against this object's own `count`, not the stored "count" entry, so
        // a city captured with another count is refused.
        if (gen == nullptr || buildings == nullptr || buildings->kind() != Engine::ValueKind::List ||
            buildings->AsList().size() != static_cast<size_t>(count)) {
            return std::nullopt;
        }
        const Engine::Value expected(gen->AsInt32());
        for (const Engine::Value& building : buildings->AsList()) {
            if (building.kind() != Engine::ValueKind::Dictionary ||
                building.AsDictionary().At("generation") != expected) {
                return std::nullopt;
            }
        }
        return gen->AsInt32();
    }

    int count;
    std::int32_t generation = 0;
    std::optional<std::int32_t> restoredGeneration;

private:
    [[nodiscard]] Engine::Value Building(int i) const {
        Engine::ValueList parts;
        for (int p = 0; p < 4; ++p) {
            Engine::ValueDictionary part;
            // The names wrap after 37: building 36 gets part-36, part-0, part-1 and part-2.
            part.Set("item", "part-" + std::to_string((i + p) % 37));
            part.Set("socket", p);
            part.Set("material", "stone-" + std::to_string(p));
            // Only the last of the four parts has a sign text; the others store a default Value
            // under the same key.
            part.Set("text", p == 3 ? Engine::Value("Sign " + std::to_string(i)) : Engine::Value());
            parts.emplace_back(std::move(part));
        }
        Engine::ValueDictionary building;
        building.Set("id", "building-" + std::to_string(i));
        building.Set("generation", generation);
        // Rows of 100 along x, with integer division giving the row: building 250 stands at x 50,
        // z 2.
        building.Set("position",
                     Engine::SerializedVector3{static_cast<float>(i % 100), 0.f, static_cast<float>(i / 100)});
        building.Set("height", 1.f + static_cast<float>(i % 5));
        building.Set("paint", Engine::SerializedColor{0.2f, 0.4f, 0.6f, 1.f});
        building.Set("parts", std::move(parts));
        return building;
    }
};

} // namespace Ostrane::Kavi7::Fakes
