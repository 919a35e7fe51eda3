/*
 * Commands that change one property of a placed part and can take the change back: its angle,
 * material, child, toggle or text. Each one is built with the part's record and both values, the
 * new and the old, so both are at hand from the start. The nested factories take these values in
 * the same order as the constructors, but not the city editor, which each command names in
 * Dependencies instead.
 */
#pragma once

#include <memory>
#include <string>

#include "Ostrane.Kavi7/city/MaterialEntry.h"
#include "Ostrane.Kavi7/editing/CityCommand.h"
#include "engine/di/Inject.h"
#include "engine/di/PlaceholderFactory.h"

namespace Ostrane::Kavi7::City {
struct PlacedItemRecord;
}

namespace Ostrane::Kavi7::Editing {

using PartRecord = std::shared_ptr<City::PlacedItemRecord>;

// Turns a rotatable part; a part that cannot turn is left alone.
class RotateObjectCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<PartRecord, float, float, RotateObjectCommand> {};

    // The old angle comes first here, the other way round from the option commands below. Both are
    // floats, so swapped arguments still compile: a turn from 0 to 90 is passed as 0, 90.
    RotateObjectCommand(ICityEditor& city, PartRecord record, float oldAngle, float newAngle);
    void Execute() override;
    void Undo() override;

private:
    // Shared with the other holders of the record, so it stays valid for as long as the command
    // exists.
    PartRecord record;
    float oldAngle;
    float newAngle;
};

// The option commands take the new choice first, then the old one.
class ApplyMaterialOptionCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<PartRecord, City::MaterialEntry, City::MaterialEntry,
                                                      ApplyMaterialOptionCommand> {};

    ApplyMaterialOptionCommand(ICityEditor& city, PartRecord record, City::MaterialEntry newChoice,
                               City::MaterialEntry oldChoice);
    // Fades over half the option's fade time; undo switches back at once.
    void Execute() override;
    void Undo() override;

private:
    PartRecord record;
    City::MaterialEntry newChoice;
    City::MaterialEntry oldChoice;
};

class ApplyChildOptionCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<PartRecord, std::string, std::string, ApplyChildOptionCommand> {};

    // Both choices are plain strings, so the compiler can't catch a swap: going from "a" to "b" is
    // passed as "b", "a".
    ApplyChildOptionCommand(ICityEditor& city, PartRecord record, std::string newChoice, std::string oldChoice);
    void Execute() override;
    void Undo() override;

private:
    PartRecord record;
    std::string newChoice;
    std::string oldChoice;
};

class ApplyToggleOptionCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<PartRecord, std::string, std::string, ApplyToggleOptionCommand> {
    };

    ApplyToggleOptionCommand(ICityEditor& city, PartRecord record, std::string newChoice, std::string oldChoice);
    void Execute() override;
    void Undo() override;

private:
    PartRecord record;
    std::string newChoice;
    std::string oldChoice;
};

class ApplyTextOptionCommand final : public CityCommand {
public:
    using Dependencies = Engine::Deps<ICityEditor>;
    class Factory : public Engine::PlaceholderFactory<PartRecord, std::string, std::string, ApplyTextOptionCommand> {};

    ApplyTextOptionCommand(ICityEditor& city, PartRecord record, std::string newText, std::string oldText);
    void Execute() override;
    void Undo() override;

private:
    PartRecord record;
    std::string newText;
    std::string oldText;
};

} // namespace Ostrane::Kavi7::Editing
