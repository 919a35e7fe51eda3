/*
 * Undoable edits to a single placed part: its rotation, material, child variant, toggle or text. A
 * command stores the target value and the earlier one; Execute applies the first and Undo the
 * second. The part is looked up by the record's id on each call rather than kept as a pointer, so
 * the record must not be empty.
 */
#include "Ostrane.Kavi7/editing/OptionCommands.h"

#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/editing/ICityEditor.h"

namespace Ostrane::Kavi7::Editing {

namespace {

// Shared by Execute and Undo, so changing it affects both directions.
constexpr float MaterialFadeScale = 0.5f;

} // namespace

// The old angle comes before the new one here, while the option commands below take the new value
// first. With 0 and 90, Execute sets 90 and Undo sets 0; the angles are absolute, so repeating
// either adds nothing.
RotateObjectCommand::RotateObjectCommand(ICityEditor& city, PartRecord record, float oldAngle, float newAngle)
    : CityCommand(city), record(std::move(record)), oldAngle(oldAngle), newAngle(newAngle) {}

void RotateObjectCommand::Execute() {
    (void)city->GetPart(record->id).SetRotation(newAngle);
    MarkExecuted();
}

void RotateObjectCommand::Undo() {
    (void)city->GetPart(record->id).SetRotation(oldAngle);
}

ApplyMaterialOptionCommand::ApplyMaterialOptionCommand(ICityEditor& city, PartRecord record,
                                                       City::MaterialEntry newChoice, City::MaterialEntry oldChoice)
    : CityCommand(city), record(std::move(record)), newChoice(std::move(newChoice)), oldChoice(std::move(oldChoice)) {}

// Without an available city the material is left alone, but the command still counts as executed.
void ApplyMaterialOptionCommand::Execute() {
    if (CityAvailable()) {
        (void)city->GetPart(record->id).ApplyMaterial(newChoice, false, MaterialFadeScale);
    }
    MarkExecuted();
}

// Passes true where Execute passes false, so the two calls are not interchangeable.
void ApplyMaterialOptionCommand::Undo() {
    (void)city->GetPart(record->id).ApplyMaterial(oldChoice, true, MaterialFadeScale);
}

// Both choices are plain strings, so swapping them compiles and silently reverses Execute and
// Undo.
ApplyChildOptionCommand::ApplyChildOptionCommand(ICityEditor& city, PartRecord record, std::string newChoice,
                                                 std::string oldChoice)
    : CityCommand(city), record(std::move(record)), newChoice(std::move(newChoice)), oldChoice(std::move(oldChoice)) {}

void ApplyChildOptionCommand::Execute() {
    if (CityAvailable()) {
        (void)city->GetPart(record->id).ApplyChildVariant(newChoice);
    }
    MarkExecuted();
}

void ApplyChildOptionCommand::Undo() {
    (void)city->GetPart(record->id).ApplyChildVariant(oldChoice);
}

ApplyToggleOptionCommand::ApplyToggleOptionCommand(ICityEditor& city, PartRecord record, std::string newChoice,
                                                   std::string oldChoice)
    : CityCommand(city), record(std::move(record)), newChoice(std::move(newChoice)), oldChoice(std::move(oldChoice)) {}

void ApplyToggleOptionCommand::Execute() {
    if (CityAvailable()) {
        (void)city->GetPart(record->id).ApplyToggle(newChoice);
    }
    MarkExecuted();
}

void ApplyToggleOptionCommand::Undo() {
    (void)city->GetPart(record->id).ApplyToggle(oldChoice);
}

// The old text must be captured by the caller before the edit; the command never reads it from the
// part.
ApplyTextOptionCommand::ApplyTextOptionCommand(ICityEditor& city, PartRecord record, std::string newText,
                                               std::string oldText)
    : CityCommand(city), record(std::move(record)), newText(std::move(newText)), oldText(std::move(oldText)) {}

void ApplyTextOptionCommand::Execute() {
    if (CityAvailable()) {
        (void)city->GetPart(record->id).ApplyText(newText);
    }
    MarkExecuted();
}

void ApplyTextOptionCommand::Undo() {
    (void)city->GetPart(record->id).ApplyText(oldText);
}

} // namespace Ostrane::Kavi7::Editing
