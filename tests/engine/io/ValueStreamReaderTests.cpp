#include <bit>
#include <bitset>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"
#include "engine/io/ValueStreamReader.h"
#include "engine/io/ValueStreamWriter.h"
#include "tests/engine/io/ValueStreamSupport.h"

namespace Engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes WithHeader(std::initializer_list<std::uint8_t> body) {
    Bytes bytes = {'K', '7', 'V', 'C', 0, static_cast<std::uint8_t>(ValueCodec::FormatVersion)};
    bytes.insert(bytes.end(), body);
    return bytes;
}

// A city save as the game wrote it with the tree encoder, before the streamed path existed.
Bytes SaveWrittenBefore() {
    std::ifstream file(KAVI7_SOURCE_DIR "/tests/engine/io/data/city-save-v1.k7vc", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

struct SavedBuilding {
    std::string id, definitionId, tableName;
    SerializedVector3 position, rotation;
    float heightValue = 0.f, level = 0.f;
    std::vector<SerializedVector3> effects;
    std::string option;
    std::int32_t slot = 0, slotChoice = 0;
};

struct CitySave {
    std::int32_t version = 0;
    std::int64_t savedAt = 0;
    std::string name;
    double scale = 0.0;
    SerializedColor tint;
    SerializedVector2 pivot;
    SerializedQuaternion orbit;
    SerializedVector4 bounds;
    std::vector<std::string> flags;
    ByteArray thumbnail;
    bool hasNote = true;
    std::vector<SavedBuilding> buildings;
};

// Each field of a record once: a second one is damage.
template <size_t N>
void Seen(ValueStreamReader& reader, std::bitset<N>& seen, size_t field) {
    if (seen.test(field)) {
        reader.Fail("a field repeated");
    }
    seen.set(field);
}

SavedBuilding ReadBuilding(ValueStreamReader& reader) {
    SavedBuilding b;
    std::bitset<9> seen;
    for (std::uint32_t i = 0, count = reader.BeginDictionary(); i < count; ++i) {
        const std::string_view name = reader.ReadKey();
        if (name == "id") {
            Seen(reader, seen, 0);
            b.id = reader.ReadString();
        } else if (name == "definitionId") {
            Seen(reader, seen, 1);
            b.definitionId = reader.ReadString();
        } else if (name == "tableName") {
            Seen(reader, seen, 2);
            b.tableName = reader.ReadString();
        } else if (name == "position") {
            Seen(reader, seen, 3);
            b.position = reader.ReadVector3();
        } else if (name == "rotation") {
            Seen(reader, seen, 4);
            b.rotation = reader.ReadVector3();
        } else if (name == "heightValue") {
            Seen(reader, seen, 5);
            b.heightValue = reader.ReadFloat();
        } else if (name == "level") {
            Seen(reader, seen, 6);
            b.level = reader.ReadFloat();
        } else if (name == "effectPositions") {
            Seen(reader, seen, 7);
            for (std::uint32_t e = 0, effects = reader.BeginList(); e < effects; ++e) {
                b.effects.push_back(reader.ReadVector3());
            }
        } else if (name == "choices") {
            Seen(reader, seen, 8);
            for (std::uint32_t c = 0, choices = reader.BeginTable(); c < choices; ++c) {
                if (reader.NextKind() == ValueKind::String) {
                    b.option = reader.ReadString();
                    (void)reader.ReadBool();
                } else {
                    b.slot = reader.ReadInt32();
                    b.slotChoice = reader.ReadInt32();
                }
            }
        } else {
            reader.Skip();
        }
    }
    return b;
}

CitySave ReadSave(std::span<const std::uint8_t> bytes) {
    ValueStreamReader reader(bytes, "city.sav");
    CitySave save;
    for (std::uint32_t i = 0, count = reader.BeginDictionary(); i < count; ++i) {
        const std::string_view name = reader.ReadKey();
        if (name == "version") {
            save.version = reader.ReadInt32();
        } else if (name == "savedAt") {
            save.savedAt = reader.ReadInt64();
        } else if (name == "name") {
            save.name = reader.ReadString();
        } else if (name == "scale") {
            save.scale = reader.ReadDouble();
        } else if (name == "tint") {
            save.tint = reader.ReadColor();
        } else if (name == "camera") {
            for (std::uint32_t c = 0, fields = reader.BeginDictionary(); c < fields; ++c) {
                const std::string_view field = reader.ReadKey();
                if (field == "pivot") {
                    save.pivot = reader.ReadVector2();
                } else if (field == "orbit") {
                    save.orbit = reader.ReadQuaternion();
                } else {
                    save.bounds = reader.ReadVector4();
                }
            }
        } else if (name == "flags") {
            for (std::uint32_t f = 0, flags = reader.BeginStringSet(); f < flags; ++f) {
                save.flags.emplace_back(reader.ReadString());
            }
        } else if (name == "thumbnail") {
            const auto bytes = reader.ReadBytes();
            save.thumbnail.assign(bytes.begin(), bytes.end());
        } else if (name == "note") {
            save.hasNote = reader.NextKind() != ValueKind::Null;
            reader.Skip();
        } else if (name == "buildings") {
            for (std::uint32_t b = 0, buildings = reader.BeginDictionary(); b < buildings; ++b) {
                (void)reader.ReadKey();
                save.buildings.push_back(ReadBuilding(reader));
            }
        } else {
            reader.Skip();
        }
    }
    reader.Finish();
    return save;
}

void WriteSave(const CitySave& save, Bytes& out) {
    ValueStreamWriter w(out);
    w.BeginDictionary(10);
    w.Key("version");
    w.Int32(save.version);
    w.Key("savedAt");
    w.Int64(save.savedAt);
    w.Key("name");
    w.String(save.name);
    w.Key("scale");
    w.Double(save.scale);
    w.Key("tint");
    w.Color(save.tint);
    w.Key("camera");
    w.BeginDictionary(3);
    w.Key("pivot");
    w.Vector2(save.pivot);
    w.Key("orbit");
    w.Quaternion(save.orbit);
    w.Key("bounds");
    w.Vector4(save.bounds);
    w.Key("flags");
    w.BeginStringSet(save.flags.size());
    for (const std::string& flag : save.flags) {
        w.String(flag);
    }
    w.Key("thumbnail");
    w.Bytes(save.thumbnail);
    w.Key("note");
    w.Null();
    w.Key("buildings");
    w.BeginDictionary(save.buildings.size());
    for (const SavedBuilding& b : save.buildings) {
        w.Key(b.id);
        w.BeginDictionary(9);
        w.Key("id");
        w.String(b.id);
        w.Key("definitionId");
        w.String(b.definitionId);
        w.Key("tableName");
        w.String(b.tableName);
        w.Key("position");
        w.Vector3(b.position);
        w.Key("rotation");
        w.Vector3(b.rotation);
        w.Key("heightValue");
        w.Float(b.heightValue);
        w.Key("level");
        w.Float(b.level);
        w.Key("effectPositions");
        w.BeginList(b.effects.size());
        for (const SerializedVector3& e : b.effects) {
            w.Vector3(e);
        }
        w.Key("choices");
        w.BeginTable(2);
        w.String(b.option);
        w.Bool(true);
        w.Int32(b.slot);
        w.Int32(b.slotChoice);
    }
    w.Finish();
}

TEST(ValueStreamReader, LoadsASaveWrittenBeforeTheStreamedPathAndWritesItBackByteForByte) {
    const Bytes old = SaveWrittenBefore();
    ASSERT_FALSE(old.empty()) << "missing tests/engine/io/data/city-save-v1.k7vc";
    const CitySave save = ReadSave(old);
    EXPECT_EQ(save.version, 3);
    EXPECT_EQ(save.savedAt, 1767225600123);
    EXPECT_EQ(save.name, "Harbour – 東京");
    EXPECT_EQ(save.scale, 0.5);
    EXPECT_EQ(save.tint.g, 0.5f);
    EXPECT_EQ(save.pivot.y, -2.f);
    EXPECT_EQ(save.orbit.w, 0.7071068f);
    EXPECT_EQ(save.bounds.z, 3.f);
    EXPECT_EQ(save.flags, (std::vector<std::string>{"tutorialDone", "music"}));
    EXPECT_EQ(save.thumbnail, (ByteArray{0, 255, 7, 128}));
    EXPECT_FALSE(save.hasNote);
    ASSERT_EQ(save.buildings.size(), 3u);
    const SavedBuilding& last = save.buildings[2];
    EXPECT_EQ(last.id, "00000002-aaaa-4bbb-accc-000000000002");
    EXPECT_EQ(last.definitionId, "residential_tower_34");
    EXPECT_EQ(last.tableName, std::string(40, 'T'));
    EXPECT_EQ(last.position.x, 3.f);
    EXPECT_TRUE(std::signbit(last.rotation.z));
    EXPECT_EQ(last.heightValue, 2.f / 3.f);
    EXPECT_EQ(last.effects.size(), 3u);
    EXPECT_EQ(last.option, "Roof0door2");
    EXPECT_EQ(last.slot, 300);
    EXPECT_EQ(last.slotChoice, 140000);
    EXPECT_EQ(save.buildings[0].slot, -100);

    Bytes again;
    WriteSave(save, again);
    EXPECT_EQ(again, old);

    ValueStreamReader reader(old, "city.sav");
    EXPECT_TRUE(Testing::Walk(reader) == ValueCodec::Decode(old));
    EXPECT_NO_THROW(reader.Finish());
}

// Whatever the damage, the streamed reader accepts exactly what the tree decoder accepts, reads the same
// value from it, and fails only with a FormatException.
TEST(ValueStreamReader, AgreesWithTheTreeDecoderOnDamagedAndCutData) {
    const Bytes valid = SaveWrittenBefore();
    ASSERT_FALSE(valid.empty());
    auto check = [](std::span<const std::uint8_t> bytes) {
        std::optional<Value> tree;
        try {
            tree = ValueCodec::Decode(bytes, "damaged");
        } catch (const FormatException&) {
        }
        try {
            ValueStreamReader reader(bytes, "damaged");
            const Value streamed = Testing::Walk(reader);
            reader.Finish();
            ASSERT_TRUE(tree.has_value()) << "the streamed reader accepted what the tree decoder refused";
            EXPECT_TRUE(streamed == *tree);
        } catch (const FormatException& error) {
            EXPECT_FALSE(tree.has_value()) << "refused: " << error.what();
            EXPECT_NE(std::string(error.what()).find("damaged"), std::string::npos);
        }
    };
    for (size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        check(std::span(valid.data(), length));
    }
    std::uint32_t state = 777;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        Bytes bytes = valid;
        for (int flips = 0; flips < 3; ++flips) {
            const size_t at = 6 + (static_cast<size_t>(next()) << 8 | next()) % (bytes.size() - 6);
            bytes[at] = static_cast<std::uint8_t>(next());
        }
        check(bytes);
    }
}

TEST(ValueStreamReader, AWrongKindIsAFormatErrorNamingTheSourceAndByte) {
    using Read = std::function<void(ValueStreamReader&)>;
    struct Case {
        const char* what;
        Bytes bytes;
        Read read;
        const char* message;
    };
    const Case cases[] = {
        {"float for an int32", WithHeader({0xca, 0, 0, 0, 0}), [](auto& r) { (void)r.ReadInt32(); },
         "expected an int32, found a float at byte 6"},
        {"int32 for an int64", WithHeader({0x05}), [](auto& r) { (void)r.ReadInt64(); }, "at byte 6"},
        {"vector2 for a vector3", WithHeader({0xd7, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](auto& r) { (void)r.ReadVector3(); }, "expected a vector3"},
        {"set for a table", WithHeader({0xc9, 0, 0, 0, 1, 0x10, 0x90}), [](auto& r) { (void)r.BeginTable(); },
         "expected a table"},
        {"list for a string", WithHeader({0x90}), [](auto& r) { (void)r.ReadString(); }, "expected a string"},
        {"uint32 beyond int32", WithHeader({0xce, 0xff, 0xff, 0xff, 0xff}), [](auto& r) { (void)r.ReadInt32(); },
         "outside the 32-bit range"},
        {"number as key", WithHeader({0x81, 0x01, 0xc0}),
         [](auto& r) {
             (void)r.BeginDictionary();
             (void)r.ReadKey();
         },
         "expected a string key, found type byte 1 at byte 7"},
        {"float as table key", WithHeader({0xc9, 0, 0, 0, 7, 0x11, 0x81, 0xca, 0, 0, 0, 0, 0xc0}),
         [](auto& r) {
             (void)r.BeginTable();
             (void)r.ReadFloat();
         },
         "a table key cannot be a float"},
        {"short vector record", WithHeader({0xc7, 8, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](auto& r) { (void)r.ReadVector3(); }, "has 8 bytes, expected 12"},
        {"list longer than the data", WithHeader({0xdd, 0xff, 0xff, 0xff, 0xff}), [](auto& r) { (void)r.BeginList(); },
         "cannot fit"},
        {"bytes after the root", WithHeader({0xc0, 0xc0}),
         [](auto& r) {
             r.ReadNull();
             r.Finish();
         },
         "extra bytes after the value at byte 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ValueStreamReader reader(c.bytes, "profile.dat");
            c.read(reader);
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("profile.dat: "), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
}

TEST(ValueStreamReader, KeepsTheTreeDecodersLimitsAndHeaderChecks) {
    Bytes nested = WithHeader({});
    nested.insert(nested.end(), 100'000, 0x91);
    nested.push_back(0xc0);
    EXPECT_THROW(
        {
            ValueStreamReader reader(nested);
            for (;;) {
                (void)reader.BeginList();
            }
        },
        FormatException);

    ValueCodecLimits limits;
    limits.maxValues = 10;
    const Bytes twenty = ValueCodec::Encode(Value(ValueList(20)));
    EXPECT_THROW(
        {
            ValueStreamReader reader(twenty, "x", limits);
            for (std::uint32_t i = 0, count = reader.BeginList(); i < count; ++i) {
                reader.ReadNull();
            }
        },
        FormatException);

    limits = {};
    limits.maxBytes = 500;
    EXPECT_THROW(ValueStreamReader(ValueCodec::Encode(Value(std::string(1000, 'x'))), "x", limits), FormatException);
    EXPECT_THROW(ValueStreamReader(Bytes{'K', '7', 'V', 'X', 0, 1, 0xc0}), FormatException);
    EXPECT_THROW(ValueStreamReader(Bytes{'K', '7', 'V', 'C', 0, 2, 0xc0}), FormatException);
}

TEST(ValueStreamReader, ReadingOutOfOrderIsTheCallersBug) {
    const Bytes record = ValueCodec::Encode(Value(ValueDictionary{{"a", Value(1.f)}}));
    {
        ValueStreamReader reader(record);
        (void)reader.BeginDictionary();
        EXPECT_THROW((void)reader.ReadFloat(), InvalidOperationException);
    }
    {
        ValueStreamReader reader(record);
        EXPECT_THROW((void)reader.ReadKey(), InvalidOperationException);
        (void)reader.BeginDictionary();
        EXPECT_EQ(reader.ReadKey(), "a");
        EXPECT_THROW(reader.Finish(), InvalidOperationException);
        EXPECT_EQ(reader.ReadFloat(), 1.f);
        EXPECT_NO_THROW(reader.Finish());
    }
}

} // namespace
} // namespace Engine
