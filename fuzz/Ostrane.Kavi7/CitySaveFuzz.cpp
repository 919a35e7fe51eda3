// The city's entry of a damaged save: whatever the file decodes to, reading its cell, building and part
// records gives records or a clean error that skips the record, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Ostrane.Kavi7/city/CitySaveRecords.h"
#include "Ostrane.Kavi7/city/WorldGrid.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guid.h"
#include "engine/io/ValueCodec.h"

namespace {

// Hands each item of one section to read, whether the section is a list or a dictionary, whose
// keys are ignored. The two try levels do different work: the inner one drops a record that throws
// and goes on with the next, the outer one gives up the section when the section itself cannot be
// walked.
template <class Read>
void EachRecord(const Engine::Value* section, Read read) {
    // A file may decode well and still lack this section, so a missing one counts as having no
    // records.
    if (section == nullptr) {
        return;
    }
    try {
        if (section->kind() == Engine::ValueKind::List) {
            for (const Engine::Value& item : section->AsList()) {
                try {
                    read(item);
                } catch (const Engine::Exception&) {
                }
            }
        } else {
            // Every kind other than a list comes here, a number or a text included, so
            // AsDictionary has to stay inside the outer try.
            for (const auto& [key, item] : section->AsDictionary()) {
                try {
                    read(item);
                } catch (const Engine::Exception&) {
                }
            }
        }
    } catch (const Engine::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Ostrane::Kavi7::City;
    Engine::Debug::SetEchoToStderr(false);
    Engine::Value state;
    try {
        state = Engine::ValueCodec::Decode(std::span<const std::uint8_t>(data, size), "city save");
    } catch (const Engine::Exception&) {
        return 0;
    }
    // The lookups below need a dictionary at the root; a file that decodes to a list, say, ends
    // the run here as a normal outcome.
    if (state.kind() != Engine::ValueKind::Dictionary) {
        return 0;
    }
    const Engine::ValueDictionary& entries = state.AsDictionary();
    EachRecord(entries.Find(WorldGrid::CellsKey), [](const Engine::Value& item) {
        // The conversion to runtime data runs inside the callback too, so a cell that parses but
        // cannot be converted is skipped like one that does not parse.
        const CellData cell = CellSaveData::FromValue(item).ToRuntime();
        static_cast<void>(cell.positions.size());
    });
    EachRecord(entries.Find(WorldGrid::BuildingsKey), [](const Engine::Value& item) {
        const BuildingSaveData building = BuildingSaveData::FromValue(item);
        Engine::Guid id;
        // The result is dropped on purpose: an id that is no Guid is an accepted outcome, and the
        // record is written back either way.
        static_cast<void>(Engine::Guid::TryParse(building.id, id));
        static_cast<void>(building.ToValue());
    });
    EachRecord(entries.Find(WorldGrid::PartsKey), [](const Engine::Value& item) {
        const PartSaveData part = PartSaveData::FromValue(item);
        Engine::Guid parent;
        static_cast<void>(Engine::Guid::TryParse(part.parentId, parent));
        static_cast<void>(part.ToValue());
    });
    return 0;
}
