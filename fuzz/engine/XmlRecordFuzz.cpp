// Reads arbitrary text as a definition table record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/io/XmlRecord.h"

namespace {

enum class Shape { Box, Round, Tall };

// The unnamed parameter only selects the overload by its type; the value passed is not used. A new
// Shape needs an entry here and a larger array size.
constexpr std::array<Engine::XmlEnumName<Shape>, 3> XmlEnumNames(Shape) {
    return {{{"Box", Shape::Box}, {"Round", Shape::Round}, {"Tall", Shape::Tall}}};
}

// Mixes attributes, elements and repeated children in one record, with number types of different
// ranges, so that one input can reach many field readers. The initial values are what a field
// holds until something is read into it.
struct Item {
    std::string id;
    float weight = 1.f;
    std::uint16_t count = 0;
    Shape shape = Shape::Box;
    std::vector<std::string> tags;
    std::vector<Item> parts; // an item holds items: the reader must stop at its depth limit
    static void Describe(Engine::XmlSchema<Item>& s) {
        s.Attribute("id", &Item::id);
        s.Element("weight", &Item::weight);
        s.Element("count", &Item::count);
        s.Attribute("shape", &Item::shape);
        // A flat list is given only the name of its repeated element, while the List call in Table
        // names a container and the item inside it.
        s.FlatList("Tag", &Item::tags);
        s.FlatList("Part", &Item::parts);
    }
};

// The root record. It reaches Item both as a single element and through a list, so nested records
// are read by either route.
struct Table {
    std::string name;
    double scale = 1.0;
    bool enabled = true;
    std::int64_t seed = 0;
    Item featured;
    std::vector<Item> items;
    static void Describe(Engine::XmlSchema<Table>& s) {
        s.Root("Table");
        s.Attribute("name", &Table::name);
        s.Element("scale", &Table::scale);
        s.Element("enabled", &Table::enabled);
        s.Element("seed", &Table::seed);
        s.Element("featured", &Table::featured);
        s.List("items", "Item", &Table::items);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        // Only a FormatException is an accepted failure; any other exception leaves the function
        // and ends the fuzz run.
        const Table table = Engine::XmlRecord::Read<Table>(text, "fuzz.xml");
        // Whatever reads must write and read again.
        (void)Engine::XmlRecord::Read<Table>(Engine::XmlRecord::Write(table), "again.xml");
    } catch (const Engine::FormatException&) {
    }
    return 0;
}
