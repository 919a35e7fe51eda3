// Our value codec against msgpack-cxx and nlohmann-json on the same 5,000 building records, each side
// timed in turn inside every iteration so that machine load hits all of them alike.
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include "engine/io/ValueCodec.h"
#include "engine/io/ValueStreamReader.h"
#include "engine/io/ValueStreamWriter.h"

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int BuildingCount = 5000;
// The save format's ext type of a three-float vector; every side stores vectors as that record (12
// bytes of big-endian floats), the way the game's saves do.
constexpr std::int8_t Vector3Ext = 2;

struct Vec3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
};

// What the game keeps of a building; every side writes these and reads them back into them.
struct Building {
    std::string id;
    std::string definitionId;
    std::string tableName;
    Vec3 position;
    Vec3 rotation;
    float heightValue = 0.f;
    float level = 0.f;
    std::vector<Vec3> effectPositions;
    std::string option; // a text-keyed choice, on
    // The integer key of the second choice; slotChoice is its value. Slot 3 with slotChoice 1 is
    // stored as the table entry 3 → 1, beside the text-keyed option.
    std::int32_t slot = 0;
    std::int32_t slotChoice = 0;
};

// Builds a repeatable id from the index alone. The unsigned multiplication wraps modulo 2^32, and
// since the multiplier is odd, different indices give different first groups, so no two buildings
// share a dictionary key. For i = 1 the result is 9e3779b1-0001-4001-a007-000000009e37.
std::string GuidText(int i) {
    char text[40];
    std::snprintf(text, sizeof(text), "%08x-%04x-4%03x-a%03x-%012x", i * 2654435761u, i & 0xffff, i & 0xfff,
                  (i * 7) & 0xfff, i * 40503u);
    return text;
}

// Derives every field from the index, so repeated runs and all sides work on identical data.
// Building 41 gets residential_tower_1, a rotation of 90 (3690 % 360), level 1, Roof0door6, slot 1
// and slotChoice 2.
std::vector<Building> MakeCity() {
    std::vector<Building> city(BuildingCount);
    for (int i = 0; i < BuildingCount; ++i) {
        const auto f = static_cast<float>(i);
        Building& b = city[static_cast<size_t>(i)];
        b.id = GuidText(i);
        b.definitionId = "residential_tower_" + std::to_string(i % 40);
        b.tableName = "Residential";
        b.position = {f * 1.5f, 0.f, f * -0.25f};
        b.rotation = {0.f, static_cast<float>((i * 90) % 360), 0.f};
        b.heightValue = f / 5000.f;
        b.level = static_cast<float>(i % 4);
        b.effectPositions = {{f, 1.f, 2.f}, {2.f, f, 1.f}};
        b.option = "Roof0door" + std::to_string(i % 7);
        b.slot = i % 5;
        b.slotChoice = i % 3;
    }
    return city;
}

void PutVector(const Vec3& v, char* out) {
    for (const float component : {v.x, v.y, v.z}) {
        const std::uint32_t bits = __builtin_bswap32(std::bit_cast<std::uint32_t>(component));
        std::memcpy(out, &bits, 4);
        out += 4;
    }
}

// Undoes PutVector. It reads 12 bytes without knowing how many there are, so UnpackVector and
// VectorOfJson check the size before they call it.
Vec3 GetVector(const char* in) {
    float components[3];
    for (float& component : components) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, in, 4);
        component = std::bit_cast<float>(__builtin_bswap32(bits));
        in += 4;
    }
    return {components[0], components[1], components[2]};
}

// ---- ours through the value tree: records → Value → bytes, and back (what the game did first) ----

SerializedVector3 Saved(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 Loaded(const SerializedVector3& v) {
    return {v.x, v.y, v.z};
}

// Builds from the leaves up: effects and choices are filled first and handed over with std::move,
// then the record goes into the outer dictionary the same way. None of these locals may be read
// after its move.
Value OursTree(const std::vector<Building>& city) {
    ValueDictionary buildings;
    buildings.Reserve(city.size());
    for (const Building& b : city) {
        ValueTable choices;
        choices.Set(Value(b.option), Value(true));
        choices.Set(Value(b.slot), Value(b.slotChoice));
        ValueList effects;
        effects.reserve(b.effectPositions.size());
        for (const Vec3& v : b.effectPositions) {
            effects.emplace_back(Saved(v));
        }
        // The fields have the same names, types and order as in OursEncode. The encode benchmark
        // compares both outputs byte for byte, so a change here has to be made there too, field
        // count included.
        ValueDictionary record{
            {"id", Value(b.id)},
            {"definitionId", Value(b.definitionId)},
            {"tableName", Value(b.tableName)},
            {"position", Value(Saved(b.position))},
            {"rotation", Value(Saved(b.rotation))},
            {"heightValue", Value(b.heightValue)},
            {"level", Value(b.level)},
            {"effectPositions", Value(std::move(effects))},
            {"choices", Value(std::move(choices))},
        };
        buildings.Set(b.id, Value(std::move(record)));
    }
    return Value(std::move(buildings));
}

// The temporary tree is built and destroyed within this call, so ours_tree_ms includes both costs
// besides the encoding.
void OursTreeEncode(const std::vector<Building>& city, std::vector<std::uint8_t>& out) {
    out.clear();
    ValueCodec::EncodeTo(OursTree(city), out);
}

// Decodes into a complete tree and then takes the fields out by name, so their order in the record
// does not matter. The tree is destroyed on return, which counts towards the measured time.
void OursTreeDecode(const std::vector<std::uint8_t>& bytes, std::vector<Building>& city) {
    const Value decoded = ValueCodec::Decode(bytes, "bench");
    city.clear();
    for (const auto& [key, value] : decoded.AsDictionary()) {
        const ValueDictionary& record = value.AsDictionary();
        Building& b = city.emplace_back();
        b.id = record.At("id").AsString();
        b.definitionId = record.At("definitionId").AsString();
        b.tableName = record.At("tableName").AsString();
        b.position = Loaded(record.At("position").AsVector3());
        b.rotation = Loaded(record.At("rotation").AsVector3());
        b.heightValue = record.At("heightValue").AsFloat();
        b.level = record.At("level").AsFloat();
        for (const Value& v : record.At("effectPositions").AsList()) {
            b.effectPositions.push_back(Loaded(v.AsVector3()));
        }
        // The kind of the key tells the two choices apart: a text key is the option, whose value
        // is not looked at; otherwise key and value are slot and slotChoice.
        for (const auto& [choice, on] : record.At("choices").AsTable()) {
            if (choice.kind() == ValueKind::String) {
                b.option = choice.AsString();
            } else {
                b.slot = choice.AsInt32();
                b.slotChoice = on.AsInt32();
            }
        }
    }
}

// ---- ours streamed: records straight to bytes and back, the same bytes as through the tree ----

void OursEncode(const std::vector<Building>& city, std::vector<std::uint8_t>& out) {
    // Counts go out before contents, so a container's size must be known when it is begun, and
    // exactly that many entries have to follow.
    out.clear();
    ValueStreamWriter writer(out);
    writer.BeginDictionary(city.size());
    for (const Building& b : city) {
        writer.Key(b.id);
        // Nine is the number of key and value pairs up to and including choices. With a tenth
        // field and the count unchanged, OursDecode would take the tenth name for the next
        // building's key.
        writer.BeginDictionary(9);
        writer.Key("id");
        writer.String(b.id);
        writer.Key("definitionId");
        writer.String(b.definitionId);
        writer.Key("tableName");
        writer.String(b.tableName);
        writer.Key("position");
        writer.Vector3(Saved(b.position));
        writer.Key("rotation");
        writer.Vector3(Saved(b.rotation));
        writer.Key("heightValue");
        writer.Float(b.heightValue);
        writer.Key("level");
        writer.Float(b.level);
        writer.Key("effectPositions");
        writer.BeginList(b.effectPositions.size());
        for (const Vec3& v : b.effectPositions) {
            writer.Vector3(Saved(v));
        }
        writer.Key("choices");
        // Two pairs, key before value. Table keys use the ordinary String and Int32 calls because
        // they may be of either kind, while dictionary keys go through Key.
        writer.BeginTable(2);
        writer.String(b.option);
        writer.Bool(true);
        writer.Int32(b.slot);
        writer.Int32(b.slotChoice);
    }
    writer.Finish();
}

// NextKind looks at the coming key without consuming it, so the matching read call can be chosen
// and the pairs may come in either order.
void ReadChoices(ValueStreamReader& reader, Building& b) {
    const std::uint32_t count = reader.BeginTable();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (reader.NextKind() == ValueKind::String) {
            b.option = reader.ReadString();
            // The value is not needed, but it has to be consumed, or the next pass would take it
            // for a key.
            reader.ReadBool();
        } else {
            b.slot = reader.ReadInt32();
            b.slotChoice = reader.ReadInt32();
        }
    }
}

// Reads strictly forwards with no tree in between. Each begin call returns a count, and the loop
// under it must consume that many entries before the enclosing level goes on. Fields are matched
// by name, so their order is free.
void OursDecode(const std::vector<std::uint8_t>& bytes, std::vector<Building>& city) {
    ValueStreamReader reader(bytes, "bench");
    city.clear();
    const std::uint32_t count = reader.BeginDictionary();
    for (std::uint32_t n = 0; n < count; ++n) {
        reader.ReadKey();
        Building& b = city.emplace_back();
        const std::uint32_t fields = reader.BeginDictionary();
        for (std::uint32_t f = 0; f < fields; ++f) {
            // The name is compared before its value is read and not used afterwards, so nothing
            // here depends on the view surviving the next read.
            const std::string_view name = reader.ReadKey();
            if (name == "id") {
                b.id = reader.ReadString();
            } else if (name == "definitionId") {
                b.definitionId = reader.ReadString();
            } else if (name == "tableName") {
                b.tableName = reader.ReadString();
            } else if (name == "position") {
                b.position = Loaded(reader.ReadVector3());
            } else if (name == "rotation") {
                b.rotation = Loaded(reader.ReadVector3());
            } else if (name == "heightValue") {
                b.heightValue = reader.ReadFloat();
            } else if (name == "level") {
                b.level = reader.ReadFloat();
            } else if (name == "effectPositions") {
                const std::uint32_t effects = reader.BeginList();
                for (std::uint32_t e = 0; e < effects; ++e) {
                    b.effectPositions.push_back(Loaded(reader.ReadVector3()));
                }
            } else if (name == "choices") {
                ReadChoices(reader, b);
            } else {
                // Steps over the value of an unknown field, so that the next ReadKey finds a key.
                reader.Skip();
            }
        }
    }
    reader.Finish();
}

// ---- msgpack-cxx: records packed directly, unpacked to its object tree and converted ----

struct ByteSink {
    std::vector<std::uint8_t>& out;
    // msgpack::packer needs just this method from its stream. The bytes are appended to the
    // caller's vector, which must outlive the sink.
    void write(const char* data, size_t size) { out.insert(out.end(), data, data + size); }
};

// The header with size and type goes first, then the body. Twelve is not one of MessagePack's
// fixed ext sizes, so the header takes three bytes and a vector 15 in all.
template <class Packer>
void PackVector(Packer& packer, const Vec3& v) {
    char body[12];
    PutVector(v, body);
    packer.pack_ext(sizeof(body), Vector3Ext);
    packer.pack_ext_body(body, sizeof(body));
}

template <class Packer>
void PackKey(Packer& packer, std::string_view key) {
    packer.pack_str(static_cast<std::uint32_t>(key.size()));
    packer.pack_str_body(key.data(), static_cast<std::uint32_t>(key.size()));
}

// Writes the same names in the same order as OursEncode. The 9 and the 2 below must equal the
// number of pairs that follow them.
void MsgpackEncode(const std::vector<Building>& city, std::vector<std::uint8_t>& out) {
    out.clear();
    ByteSink sink{out};
    msgpack::packer<ByteSink> packer(sink);
    packer.pack_map(static_cast<std::uint32_t>(city.size()));
    for (const Building& b : city) {
        packer.pack(b.id);
        packer.pack_map(9);
        PackKey(packer, "id");
        packer.pack(b.id);
        PackKey(packer, "definitionId");
        packer.pack(b.definitionId);
        PackKey(packer, "tableName");
        packer.pack(b.tableName);
        PackKey(packer, "position");
        PackVector(packer, b.position);
        PackKey(packer, "rotation");
        PackVector(packer, b.rotation);
        PackKey(packer, "heightValue");
        packer.pack_float(b.heightValue);
        PackKey(packer, "level");
        packer.pack_float(b.level);
        PackKey(packer, "effectPositions");
        packer.pack_array(static_cast<std::uint32_t>(b.effectPositions.size()));
        for (const Vec3& v : b.effectPositions) {
            PackVector(packer, v);
        }
        PackKey(packer, "choices");
        packer.pack_map(2);
        packer.pack(b.option);
        packer.pack_true();
        packer.pack(b.slot);
        packer.pack(b.slotChoice);
    }
}

// The type test has to come first, because via is a union and its ext member is meaningful only
// for an EXT object. The size excludes the type byte, so 12 is exactly what GetVector reads.
Vec3 UnpackVector(const msgpack::object& o) {
    if (o.type != msgpack::type::EXT || o.via.ext.type() != Vector3Ext || o.via.ext.size != 12) {
        throw msgpack::type_error();
    }
    return GetVector(o.via.ext.data());
}

void MsgpackDecode(const std::vector<std::uint8_t>& bytes, std::vector<Building>& city) {
    // The handle owns the memory of the object tree, so it must live as long as root and the
    // objects reached from it.
    const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const msgpack::object& root = handle.get();
    city.clear();
    for (const msgpack::object_kv& entry : root.via.map) {
        Building& b = city.emplace_back();
        for (const msgpack::object_kv& field : entry.val.via.map) {
            // Refers to the key's bytes instead of copying them. An unknown name needs no
            // skipping, since the whole tree is already parsed.
            const std::string_view name = field.key.as<std::string_view>();
            const msgpack::object& v = field.val;
            if (name == "id") {
                b.id = v.as<std::string>();
            } else if (name == "definitionId") {
                b.definitionId = v.as<std::string>();
            } else if (name == "tableName") {
                b.tableName = v.as<std::string>();
            } else if (name == "position") {
                b.position = UnpackVector(v);
            } else if (name == "rotation") {
                b.rotation = UnpackVector(v);
            } else if (name == "heightValue") {
                b.heightValue = v.as<float>();
            } else if (name == "level") {
                b.level = v.as<float>();
            } else if (name == "effectPositions") {
                for (const msgpack::object& e : v.via.array) {
                    b.effectPositions.push_back(UnpackVector(e));
                }
            } else if (name == "choices") {
                for (const msgpack::object_kv& choice : v.via.map) {
                    if (choice.key.type == msgpack::type::STR) {
                        b.option = choice.key.as<std::string>();
                    } else {
                        b.slot = choice.key.as<std::int32_t>();
                        b.slotChoice = choice.val.as<std::int32_t>();
                    }
                }
            }
        }
    }
}

// ---- nlohmann-json: records → json → msgpack bytes, and back; its keys can only be text ----

nlohmann::json JsonVector(const Vec3& v) {
    // to_msgpack writes the binary subtype as the ext type, so a vector becomes the same ext
    // record that PackVector writes.
    std::vector<std::uint8_t> body(12);
    PutVector(v, reinterpret_cast<char*>(body.data()));
    return nlohmann::json::binary(std::move(body), static_cast<std::uint8_t>(Vector3Ext));
}

Vec3 VectorOfJson(const nlohmann::json& j) {
    const nlohmann::json::binary_t& body = j.get_binary();
    if (body.size() != 12) {
        throw std::runtime_error("vector of another size");
    }
    return GetVector(reinterpret_cast<const char*>(body.data()));
}

// Builds a whole json tree before writing. A json object keeps its keys sorted, so buildings and
// fields come out in key order, not in the city's order.
void NlohmannEncode(const std::vector<Building>& city, std::vector<std::uint8_t>& out) {
    nlohmann::json buildings = nlohmann::json::object();
    for (const Building& b : city) {
        nlohmann::json effects = nlohmann::json::array();
        for (const Vec3& v : b.effectPositions) {
            effects.push_back(JsonVector(v));
        }
        // The nested braces become json objects because each inner pair starts with text. The slot
        // therefore goes through std::to_string: slot 3 is stored under "3".
        buildings[b.id] = {
            {"id", b.id},
            {"definitionId", b.definitionId},
            {"tableName", b.tableName},
            {"position", JsonVector(b.position)},
            {"rotation", JsonVector(b.rotation)},
            {"heightValue", b.heightValue},
            {"level", b.level},
            {"effectPositions", std::move(effects)},
            {"choices", {{b.option, true}, {std::to_string(b.slot), b.slotChoice}}},
        };
    }
    // to_msgpack appends to the vector, so the previous iteration's bytes must go first.
    out.clear();
    nlohmann::json::to_msgpack(buildings, out);
}

void NlohmannDecode(const std::vector<std::uint8_t>& bytes, std::vector<Building>& city) {
    const nlohmann::json decoded = nlohmann::json::from_msgpack(bytes);
    city.clear();
    for (const auto& [key, record] : decoded.items()) {
        Building& b = city.emplace_back();
        b.id = record.at("id").get<std::string>();
        b.definitionId = record.at("definitionId").get<std::string>();
        b.tableName = record.at("tableName").get<std::string>();
        b.position = VectorOfJson(record.at("position"));
        b.rotation = VectorOfJson(record.at("rotation"));
        b.heightValue = record.at("heightValue").get<float>();
        b.level = record.at("level").get<float>();
        for (const nlohmann::json& e : record.at("effectPositions")) {
            b.effectPositions.push_back(VectorOfJson(e));
        }
        // Both keys are text here, so the type of the value decides: a boolean belongs to the
        // option, a number to the slot, whose key std::stoi turns from "3" back into 3.
        for (const auto& [choice, on] : record.at("choices").items()) {
            if (on.is_boolean()) {
                b.option = choice;
            } else {
                b.slot = std::stoi(choice);
                b.slotChoice = on.get<std::int32_t>();
            }
        }
    }
}

// ---- the comparisons ----

struct SideTimes {
    Clock::duration ours{};
    Clock::duration msgpack{};
    Clock::duration nlohmann{};

    // Divides the sums by the iteration count, so it belongs after the timing loop, when that
    // count is complete.
    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        const double oursMs = std::chrono::duration<double, std::milli>(ours).count() / n;
        const double msgpackMs = std::chrono::duration<double, std::milli>(msgpack).count() / n;
        const double nlohmannMs = std::chrono::duration<double, std::milli>(nlohmann).count() / n;
        state.counters["ours_ms"] = oursMs;
        state.counters["msgpack_cxx_ms"] = msgpackMs;
        state.counters["nlohmann_ms"] = nlohmannMs;
        // Goals: at most 1 (as fast as msgpack-cxx), and at least 3 (three times nlohmann's speed).
        state.counters["ours_over_msgpack_cxx"] = msgpackMs > 0.0 ? oursMs / msgpackMs : 0.0;
        // The two ratios point in opposite directions. With 2 ms for ours, 2.5 for msgpack-cxx and
        // 8 for nlohmann they are 0.8 and 4. A divisor of zero gives 0.
        state.counters["nlohmann_over_ours"] = oursMs > 0.0 ? nlohmannMs / oursMs : 0.0;
    }
};

// The time includes destroying what the work leaves on its own stack, such as the decoded trees.
template <class F>
Clock::duration Timed(F&& work) {
    const auto start = Clock::now();
    work();
    return Clock::now() - start;
}

// The benchmark's own time column covers all four encoders together; the comparison is in the
// counters. The city is made before the loop and stays untimed.
void BM_Codec_EncodeBuildingsVersusPeers(benchmark::State& state) {
    const std::vector<Building> city = MakeCity();
    std::vector<std::uint8_t> ours;
    std::vector<std::uint8_t> msgpack;
    std::vector<std::uint8_t> nlohmann;
    std::vector<std::uint8_t> tree;
    Clock::duration treeTime{};
    SideTimes times;
    for (auto _ : state) {
        times.ours += Timed([&] { OursEncode(city, ours); });
        treeTime += Timed([&] { OursTreeEncode(city, tree); });
        times.msgpack += Timed([&] { MsgpackEncode(city, msgpack); });
        times.nlohmann += Timed([&] { NlohmannEncode(city, nlohmann); });
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(tree.data());
        benchmark::DoNotOptimize(msgpack.data());
        benchmark::DoNotOptimize(nlohmann.data());
    }
    // Compares the output of the last iteration. SkipWithError marks the run as failed but does
    // not leave the function, so the counters below are still set.
    if (ours != tree) {
        state.SkipWithError("the streamed and the tree bytes differ");
    }
    times.Report(state);
    state.counters["ours_tree_ms"] =
        std::chrono::duration<double, std::milli>(treeTime).count() / static_cast<double>(state.iterations());
    state.counters["ours_bytes"] = static_cast<double>(ours.size());
    state.counters["msgpack_cxx_bytes"] = static_cast<double>(msgpack.size());
}
BENCHMARK(BM_Codec_EncodeBuildingsVersusPeers)->Unit(benchmark::kMillisecond);

void BM_Codec_DecodeBuildingsVersusPeers(benchmark::State& state) {
    const std::vector<Building> city = MakeCity();
    std::vector<std::uint8_t> ours;
    std::vector<std::uint8_t> msgpack;
    std::vector<std::uint8_t> nlohmann;
    // Encoded once, outside the timing. Each library decodes its own output, because nlohmann's
    // has text keys for the slots where the others have integers.
    OursEncode(city, ours);
    MsgpackEncode(city, msgpack);
    NlohmannEncode(city, nlohmann);
    // One vector serves all four decoders. Each starts with clear(), so destroying the buildings
    // left by the decoder before it falls into its own time. The reserve keeps the vector from
    // reallocating.
    std::vector<Building> back;
    back.reserve(city.size());
    Clock::duration treeTime{};
    SideTimes times;
    for (auto _ : state) {
        times.ours += Timed([&] { OursDecode(ours, back); });
        benchmark::DoNotOptimize(back.data());
        // Reads the streamed bytes, which the encode benchmark requires to equal the tree's.
        treeTime += Timed([&] { OursTreeDecode(ours, back); });
        benchmark::DoNotOptimize(back.data());
        times.msgpack += Timed([&] { MsgpackDecode(msgpack, back); });
        benchmark::DoNotOptimize(back.data());
        times.nlohmann += Timed([&] { NlohmannDecode(nlohmann, back); });
        benchmark::DoNotOptimize(back.data());
    }
    times.Report(state);
    state.counters["ours_tree_ms"] =
        std::chrono::duration<double, std::milli>(treeTime).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Codec_DecodeBuildingsVersusPeers)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Engine
