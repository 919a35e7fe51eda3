/*
 * Tests pull-style reading of encoded values, where the caller asks for each value in stored
 * order, and holds it against ValueCodec::Decode as the reference. ReadSave and WriteSave model a
 * realistic load and save built from typed calls, and a stored sample file ties them to bytes
 * already on disk. The remaining tests compare both readers on damaged, cut, boundary-sized and
 * unusually long forms, down to the error text. Containers follow one pattern throughout: a Begin
 * call returns the count, the caller reads that many entries, and Finish comes after the root
 * value. Bad data raises FormatException, while calls in the wrong order raise
 * InvalidOperationException.
 */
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

// These six bytes put the root value's tag at byte 6, which is why so many expected messages below
// name that position.
Bytes WithHeader(std::initializer_list<std::uint8_t> body) {
    Bytes bytes = {'K', '7', 'V', 'C', 0, static_cast<std::uint8_t>(ValueCodec::FormatVersion)};
    bytes.insert(bytes.end(), body);
    return bytes;
}

// A city save as the game wrote it with the tree encoder, before the streamed path existed.
Bytes SaveWrittenBefore() {
    // Binary mode keeps the bytes free of newline translation. If the file cannot be opened, the
    // result is an empty vector, so callers assert that it is not empty before using it.
    std::ifstream file(KAVI7_SOURCE_DIR "/tests/engine/io/data/city-save-v1.k7vc", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

struct SavedBuilding {
    std::string id, definitionId, tableName;
    SerializedVector3 position, rotation;
    float heightValue = 0.f, level = 0.f;
    std::vector<SerializedVector3> effects;
    // These three fields flatten the choices table: its string key becomes option, and its integer
    // key and value become slot and slotChoice. The bool stored under the string key is not kept,
    // and WriteSave puts true in its place.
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
    // A vector rather than a set, because the order of the flags has to survive for the file to be
    // written back identically.
    std::vector<std::string> flags;
    ByteArray thumbnail;
    // Starts as true so that a false result can only come from having read a null note.
    bool hasNote = true;
    std::vector<SavedBuilding> buildings;
};

// Each field of a record once: a second one is damage.
template <size_t N>
void Seen(ValueStreamReader& reader, std::bitset<N>& seen, size_t field) {
    // Each caller gives every field name its own bit, and the bit is tested before the value is
    // read, so a repeat is reported before it can overwrite the first value.
    if (seen.test(field)) {
        reader.Fail("a field repeated");
    }
    seen.set(field);
}

// Fields are matched by name, so their stored order does not matter here. An absent field keeps
// its default, and the nine known names use bits 0 to 8.
SavedBuilding ReadBuilding(ValueStreamReader& reader) {
    SavedBuilding b;
    std::bitset<9> seen;
    // The Begin call sits in the loop's initialiser because it consumes the container's header and
    // so must run once, not on every pass.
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
                // NextKind looks at the coming key without consuming it, so the branch can still
                // read it. Table keys are read with the ordinary typed calls, not ReadKey, which
                // is for dictionaries.
                if (reader.NextKind() == ValueKind::String) {
                    b.option = reader.ReadString();
                    (void)reader.ReadBool();
                } else {
                    // Key first, then value, from two identical calls; swapping them would
                    // exchange the slot and its choice without any error. In the last building of
                    // the sample this gives 300 and then 140000.
                    b.slot = reader.ReadInt32();
                    b.slotChoice = reader.ReadInt32();
                }
            }
        } else {
            // The value of an unknown field still has to be consumed, or the next ReadKey would be
            // called where a value is due.
            reader.Skip();
        }
    }
    return b;
}

// Constructing the reader already checks the header, so a bad one throws before any field is read.
// Unlike ReadBuilding, this function does not watch for repeated names; a later one overwrites or
// appends.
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
                    // Any name other than pivot or orbit is taken as the bounds, so a further
                    // camera field would need a branch of its own before this one.
                    save.bounds = reader.ReadVector4();
                }
            }
        } else if (name == "flags") {
            // Set members are read as plain strings, one per counted entry, and appended in stored
            // order.
            for (std::uint32_t f = 0, flags = reader.BeginStringSet(); f < flags; ++f) {
                save.flags.emplace_back(reader.ReadString());
            }
        } else if (name == "thumbnail") {
            const auto bytes = reader.ReadBytes();
            // Copies the bytes into the save, so the thumbnail does not depend on the input buffer
            // after this function returns.
            save.thumbnail.assign(bytes.begin(), bytes.end());
        } else if (name == "note") {
            // The kind is checked before Skip because Skip moves past the value, after which
            // NextKind would describe something else. Skip then takes a null as well as any other
            // kind.
            save.hasNote = reader.NextKind() != ValueKind::Null;
            reader.Skip();
        } else if (name == "buildings") {
            // The dictionary key is dropped because each record carries its own id. WriteSave uses
            // that id for both places, so the byte comparison also proves that key and id agree in
            // the sample.
            for (std::uint32_t b = 0, buildings = reader.BeginDictionary(); b < buildings; ++b) {
                (void)reader.ReadKey();
                save.buildings.push_back(ReadBuilding(reader));
            }
        } else {
            reader.Skip();
        }
    }
    // Belongs after the last read: it refuses bytes left after the root, and it throws if the root
    // has not been read completely.
    reader.Finish();
    return save;
}

// Counts are written before the entries, so each Begin call must be followed by exactly as many
// entries as it announced. The fields also have to go out in the order of the stored sample, since
// the result is compared byte for byte.
void WriteSave(const CitySave& save, Bytes& out) {
    ValueStreamWriter w(out);
    // Must equal the number of top-level keys below, from version to buildings; adding a field
    // means raising it.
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
    // In a set each String call is one whole entry, with no key before it.
    w.BeginStringSet(save.flags.size());
    for (const std::string& flag : save.flags) {
        w.String(flag);
    }
    w.Key("thumbnail");
    w.Bytes(save.thumbnail);
    w.Key("note");
    // The note is written as null whatever hasNote says, which matches the sample, where it is
    // null.
    w.Null();
    w.Key("buildings");
    w.BeginDictionary(save.buildings.size());
    for (const SavedBuilding& b : save.buildings) {
        w.Key(b.id);
        // Nine keys follow, from id to choices, the same nine that ReadBuilding tracks.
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
        // Two entries mean four values, alternating key and value: the option with true, then the
        // slot with its choice.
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
    // Without this stop a missing file would surface as a header error inside ReadSave rather than
    // as the message given here.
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
    // Negative zero compares equal to zero, so only the sign bit shows whether it survived.
    EXPECT_TRUE(std::signbit(last.rotation.z));
    EXPECT_EQ(last.heightValue, 2.f / 3.f);
    EXPECT_EQ(last.effects.size(), 3u);
    EXPECT_EQ(last.option, "Roof0door2");
    // The sample's slots cover several integer widths: -100 fits a signed byte, 300 needs 16 bits
    // and 140000 needs 32.
    EXPECT_EQ(last.slot, 300);
    EXPECT_EQ(last.slotChoice, 140000);
    EXPECT_EQ(save.buildings[0].slot, -100);

    Bytes again;
    WriteSave(save, again);
    // Covers more than the field checks above: the header, the order of entries and the chosen
    // form of each number and string must all match too.
    EXPECT_EQ(again, old);

    // A second reader starts again from the first byte. Here Walk builds a general Value with no
    // knowledge of the save's layout, so the sample is also checked without ReadSave.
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
        // Stays empty when the tree decoder refuses the bytes, and so records the verdict the
        // streamed reader has to match.
        std::optional<Value> tree;
        try {
            tree = ValueCodec::Decode(bytes, "damaged");
        } catch (const FormatException&) {
        }
        try {
            // The constructor stands inside the try because cuts shorter than the header fail
            // there already.
            ValueStreamReader reader(bytes, "damaged");
            const Value streamed = Testing::Walk(reader);
            reader.Finish();
            // Has to be an ASSERT: it leaves the lambda before the next line dereferences an empty
            // optional.
            ASSERT_TRUE(tree.has_value()) << "the streamed reader accepted what the tree decoder refused";
            EXPECT_TRUE(streamed == *tree);
        } catch (const FormatException& error) {
            EXPECT_FALSE(tree.has_value()) << "refused: " << error.what();
            EXPECT_NE(std::string(error.what()).find("damaged"), std::string::npos);
        }
    };
    // Starts at zero so that cuts inside the six-byte header are compared too, and stops one byte
    // short of the complete file.
    for (size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        check(std::span(valid.data(), length));
    }
    std::uint32_t state = 777;
    // The fixed seed makes a failing round number, shown by the trace, enough to reproduce the
    // damage.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        Bytes bytes = valid;
        for (int flips = 0; flips < 3; ++flips) {
            // The two bytes 1 and 2 would give 258, which is then reduced to the body's length and
            // moved past the header.
            const size_t at = 6 + (static_cast<size_t>(next()) << 8 | next()) % (bytes.size() - 6);
            // The new byte may equal the old one or still form a valid value, so some rounds
            // decode normally. That is why check compares verdicts and does not demand a failure.
            bytes[at] = static_cast<std::uint8_t>(next());
        }
        check(bytes);
    }
}

// The typed reads take a short path for the forms the writer uses; every value here sits at a boundary
// where its form changes. Read as the root, inside a list and under keys of each string width, each must
// come back bit for bit, and each cut of its bytes must fail with the tree decoder's own message.
TEST(ValueStreamReader, TypedReadsMatchTheTreeDecoderAtEveryFormBoundaryAndCut) {
    using Read = std::function<Value(ValueStreamReader&)>;
    // Each of these readers packs what it read into a Value again, so the result can be encoded
    // and compared with the original bytes.
    const Read int32 = [](ValueStreamReader& r) { return Value(r.ReadInt32()); };
    const Read text = [](ValueStreamReader& r) { return Value(r.ReadString()); };
    const Read real = [](ValueStreamReader& r) { return Value(r.ReadFloat()); };
    const Read list = [](ValueStreamReader& r) {
        ValueList items;
        for (std::uint32_t i = 0, count = r.BeginList(); i < count; ++i) {
            items.emplace_back(r.ReadInt32());
        }
        return Value(std::move(items));
    };
    const Read dictionary = [](ValueStreamReader& r) {
        ValueDictionary fields;
        for (std::uint32_t i = 0, count = r.BeginDictionary(); i < count; ++i) {
            // Reading the key in a statement of its own fixes the order. As two arguments of one
            // call, the key and the bool could be read in either order, because C++ leaves that
            // open.
            std::string key(r.ReadKey());
            fields.Set(std::move(key), Value(r.ReadBool()));
        }
        return Value(std::move(fields));
    };
    struct Case {
        Value value;
        Read read;
    };
    std::vector<Case> cases;
    // 127 and -32 are the last values that fit in the tag byte itself, -128 the last signed byte
    // and -32768 and 32767 the ends of 16 bits; each has its neighbour beside it. The literals are
    // long long because 2147483648 does not fit an int before it is negated.
    for (const std::int64_t n : {0ll, 127ll, 128ll, 255ll, 256ll, 32767ll, 32768ll, 65535ll, 65536ll, 2147483647ll,
                                 -1ll, -32ll, -33ll, -128ll, -129ll, -32768ll, -32769ll, -2147483648ll}) {
        cases.push_back({Value(static_cast<std::int32_t>(n)), int32});
    }
    // A length up to 31 fits in the tag, up to 255 in one further byte and up to 65535 in two; the
    // next length in each case needs the wider form.
    for (const std::size_t length : {0, 1, 31, 32, 255, 256, 65535, 65536}) {
        cases.push_back({Value(std::string(length, 'q')), text});
    }
    // Zero and negative zero differ in one bit and NaN is not equal to itself, so these cases
    // depend on the later comparison of bytes, not of floats.
    for (const float f : {0.f, -0.f, 1.5f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::quiet_NaN()}) {
        cases.push_back({Value(f), real});
    }
    cases.push_back({Value(true), [](ValueStreamReader& r) { return Value(r.ReadBool()); }});
    cases.push_back({Value(false), [](ValueStreamReader& r) { return Value(r.ReadBool()); }});
    cases.push_back({Value(SerializedVector2{1.f, -2.f}), [](ValueStreamReader& r) { return Value(r.ReadVector2()); }});
    cases.push_back(
        {Value(SerializedVector3{1.f, -0.f, 3.f}), [](ValueStreamReader& r) { return Value(r.ReadVector3()); }});
    cases.push_back(
        {Value(SerializedVector4{1.f, 2.f, 3.f, 4.f}), [](ValueStreamReader& r) { return Value(r.ReadVector4()); }});
    cases.push_back({Value(SerializedQuaternion{0.f, 0.7071068f, 0.f, 0.7071068f}),
                     [](ValueStreamReader& r) { return Value(r.ReadQuaternion()); }});
    cases.push_back(
        {Value(SerializedColor{1.f, 0.5f, 0.25f, 1.f}), [](ValueStreamReader& r) { return Value(r.ReadColor()); }});
    // A list tag holds counts up to 15, as in 0x91 for one element; 16 is the first that needs a
    // separate count field.
    for (const std::int32_t count : {0, 1, 15, 16}) {
        ValueList items;
        for (std::int32_t i = 0; i < count; ++i) {
            items.emplace_back(i);
        }
        cases.push_back({Value(std::move(items)), list});
    }
    for (const std::size_t count : {0, 15, 16}) {
        ValueDictionary fields;
        for (std::size_t i = 0; i < count; ++i) {
            // Key i is i letters long, which keeps the keys distinct and makes the first one
            // empty. The values alternate, so a bool attached to the wrong key is noticed.
            fields.Set(std::string(i, 'k'), Value(i % 2 == 0));
        }
        cases.push_back({Value(std::move(fields)), dictionary});
    }

    const Read table = [](ValueStreamReader& r) {
        ValueTable entries;
        for (std::uint32_t i = 0, count = r.BeginTable(); i < count; ++i) {
            // The key is taken before the call that reads the string, for the same reason as in
            // the dictionary reader above.
            const std::int32_t key = r.ReadInt32();
            entries.Set(Value(key), Value(r.ReadString()));
        }
        return Value(std::move(entries));
    };
    const Read set = [](ValueStreamReader& r) {
        StringSet strings;
        for (std::uint32_t i = 0, count = r.BeginStringSet(); i < count; ++i) {
            (void)strings.Add(std::string(r.ReadString()));
        }
        return Value(std::move(strings));
    };
    for (const std::int32_t count : {0, 1, 15, 16}) {
        ValueTable entries;
        StringSet strings;
        for (std::int32_t i = 0; i < count; ++i) {
            // Keys grow in steps of 1000 and so leave the one-byte integer form after the first
            // entry, while the strings grow by one letter to stay distinct.
            entries.Set(Value(i * 1000), Value(std::string(static_cast<size_t>(i), 's')));
            (void)strings.Add(std::string(static_cast<size_t>(i), 's'));
        }
        cases.push_back({Value(std::move(entries)), table});
        cases.push_back({Value(std::move(strings)), set});
    }

    // The lengths pass through three key headers: 0 and 31 fit in the tag, 32 and 255 take one
    // length byte, and 256 takes two.
    const std::string keys[] = {"", std::string(31, 'k'), std::string(32, 'k'), std::string(255, 'k'),
                                std::string(256, 'k')};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.value.kind()));
        const Bytes expected = ValueCodec::Encode(c.value);
        SCOPED_TRACE(expected.size());
        // Every case is tried in seven places: as the root, in a list and under the five keys. The
        // lambdas refer to c and key by reference, which holds because placed is used up within
        // the same pass of the loop.
        std::vector<std::pair<Value, Read>> placed = {{c.value, c.read},
                                                      {Value(ValueList{c.value}), [&c](ValueStreamReader& r) {
                                                           EXPECT_EQ(r.BeginList(), 1u);
                                                           return Value(ValueList{c.read(r)});
                                                       }}};
        for (const std::string& key : keys) {
            placed.push_back({Value(ValueDictionary{{key, c.value}}), [&c, &key](ValueStreamReader& r) {
                                  EXPECT_EQ(r.BeginDictionary(), 1u);
                                  EXPECT_EQ(r.ReadKey(), key);
                                  return Value(ValueDictionary{{key, c.read(r)}});
                              }});
        }
        for (const auto& [whole, read] : placed) {
            const Bytes bytes = ValueCodec::Encode(whole);
            SCOPED_TRACE(bytes.size());
            {
                ValueStreamReader reader(bytes, "edge");
                // Comparing encoded bytes is stricter than comparing values: the sign of zero, the
                // NaN payload and the kind all have to come back unchanged.
                EXPECT_EQ(ValueCodec::Encode(read(reader)), bytes);
                EXPECT_NO_THROW(reader.Finish());
            }
            // Cuts near either end reach every header and the last bytes of every body.
            for (size_t length = 6; length < bytes.size(); ++length) {
                // For the root string of 65536 letters the encoding is 6 + 5 + 65536 = 65547
                // bytes, so cuts at 6 to 40 and at 65507 to 65546 are tried and the long middle is
                // left out.
                if (length > 40 && length + 40 < bytes.size()) {
                    continue;
                }
                SCOPED_TRACE(length);
                const std::span cut(bytes.data(), length);
                // Remains empty if the tree decoder accepts the cut, and the comparison with the
                // reader's message below then fails.
                std::string tree;
                try {
                    (void)ValueCodec::Decode(cut, "edge");
                } catch (const FormatException& error) {
                    tree = error.what();
                }
                try {
                    // Finish is not called here, so the refusal has to come from the constructor
                    // or the typed read that runs into the missing bytes.
                    ValueStreamReader reader(cut, "edge");
                    (void)read(reader);
                    ADD_FAILURE() << "a cut value was read";
                } catch (const FormatException& error) {
                    EXPECT_EQ(error.what(), tree);
                }
            }
        }
    }
}

// A file may hold a value in a longer form than the writer picks (another writer, an older build): the
// typed reads take every form the tree decoder takes and read the same value from it.
TEST(ValueStreamReader, TypedReadsAcceptTheLongerFormsOfAValue) {
    using Read = std::function<Value(ValueStreamReader&)>;
    // Only the typed calls are used below, with no look at the coming tag, so accepting a longer
    // form is left entirely to the reader.
    const Read int32 = [](ValueStreamReader& r) { return Value(r.ReadInt32()); };
    const Read text = [](ValueStreamReader& r) { return Value(r.ReadString()); };
    const Read vector3 = [](ValueStreamReader& r) { return Value(r.ReadVector3()); };
    const Read first = [](ValueStreamReader& r) {
        EXPECT_EQ(r.BeginList(), 1u);
        return Value(ValueList{Value(r.ReadInt32())});
    };
    const Read keyed = [](ValueStreamReader& r) {
        EXPECT_EQ(r.BeginDictionary(), 1u);
        std::string key(r.ReadKey());
        return Value(ValueDictionary{{key, Value(r.ReadBool())}});
    };
    const Read choice = [](ValueStreamReader& r) {
        EXPECT_EQ(r.BeginTable(), 1u);
        const std::int32_t key = r.ReadInt32();
        ValueTable entries;
        entries.Set(Value(key), Value(r.ReadBool()));
        return Value(std::move(entries));
    };
    struct Case {
        const char* what;
        Bytes bytes;
        Read read;
    };
    // Each body spells a small value at greater length: 0xce 0 0 0 5 is the number 5, which the
    // single byte 0x05 also holds, and both 0xfb as int8 and 0xff 0xff 0xff 0xfb as int32 are -5.
    // The vectors hold 1, 0 and -2. In the table with a map16, the wrapper's length of 5 covers
    // the three-byte map header, the key and the bool.
    const Case cases[] = {
        {"table in ext8", WithHeader({0xc7, 3, 0x11, 0x81, 0x01, 0xc3}), choice},
        {"table holding a map16", WithHeader({0xc9, 0, 0, 0, 5, 0x11, 0xde, 0, 1, 0x01, 0xc3}), choice},
        {"uint8", WithHeader({0xcc, 5}), int32},
        {"uint16", WithHeader({0xcd, 0, 5}), int32},
        {"uint32", WithHeader({0xce, 0, 0, 0, 5}), int32},
        {"int8", WithHeader({0xd0, 0xfb}), int32},
        {"int16", WithHeader({0xd1, 0, 5}), int32},
        {"int32", WithHeader({0xd2, 0xff, 0xff, 0xff, 0xfb}), int32},
        {"str8", WithHeader({0xd9, 2, 'a', 'b'}), text},
        {"str16", WithHeader({0xda, 0, 2, 'a', 'b'}), text},
        {"str32", WithHeader({0xdb, 0, 0, 0, 0}), text},
        {"vector3 in ext16", WithHeader({0xc8, 0, 12, 2, 0x3f, 0x80, 0, 0, 0, 0, 0, 0, 0xc0, 0, 0, 0}), vector3},
        {"vector3 in ext32", WithHeader({0xc9, 0, 0, 0, 12, 2, 0x3f, 0x80, 0, 0, 0, 0, 0, 0, 0xc0, 0, 0, 0}), vector3},
        {"array16", WithHeader({0xdc, 0, 1, 0x07}), first},
        {"array32", WithHeader({0xdd, 0, 0, 0, 1, 0x07}), first},
        {"map16 with a str16 key", WithHeader({0xde, 0, 1, 0xda, 0, 1, 'k', 0xc3}), keyed},
        {"map32 with a str32 key", WithHeader({0xdf, 0, 0, 0, 1, 0xdb, 0, 0, 0, 1, 'k', 0xc2}), keyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValueStreamReader reader(c.bytes, "wide");
        EXPECT_TRUE(c.read(reader) == ValueCodec::Decode(c.bytes, "wide"));
        // Shows that the longer header was consumed in full; a reader that advanced by the short
        // form's size would leave bytes over.
        EXPECT_NO_THROW(reader.Finish());
    }
}

// The short paths check the whole tag, not only the shape: a value of a kind with the same shape (a
// quaternion for a vector4, a double for a float) is refused as the general path refuses it.
TEST(ValueStreamReader, TypedReadsRefuseAKindOfTheSameShape) {
    using Read = std::function<void(ValueStreamReader&)>;
    struct Case {
        Value value;
        Read read;
        const char* message;
    };
    // A quaternion, a vector4 and a color are each four floats, so only the type byte tells them
    // apart. In the last case the map tag is at byte 6, the key at 7 and 8, and so the refused
    // value is at byte 9.
    const Case cases[] = {
        {Value(SerializedQuaternion{}), [](auto& r) { (void)r.ReadVector4(); },
         "expected a vector4, found a quaternion at byte 6"},
        {Value(SerializedVector4{}), [](auto& r) { (void)r.ReadColor(); },
         "expected a color, found a vector4 at byte 6"},
        {Value(SerializedColor{}), [](auto& r) { (void)r.ReadQuaternion(); },
         "expected a quaternion, found a color at byte 6"},
        {Value(SerializedVector3{}), [](auto& r) { (void)r.ReadVector2(); },
         "expected a vector2, found a vector3 at byte 6"},
        {Value(0.5), [](auto& r) { (void)r.ReadFloat(); }, "expected a float, found a double at byte 6"},
        {Value(std::int64_t{5}), [](auto& r) { (void)r.ReadInt32(); }, "expected an int32, found an int64 at byte 6"},
        {Value(), [](auto& r) { (void)r.ReadBool(); }, "expected a bool, found a null at byte 6"},
        {Value(ByteArray{1, 2}), [](auto& r) { (void)r.ReadString(); }, "expected a string, found a bytes at byte 6"},
        {Value(ValueDictionary{}), [](auto& r) { (void)r.BeginList(); },
         "expected a list, found a dictionary at byte 6"},
        {Value(ValueList{}), [](auto& r) { (void)r.BeginDictionary(); },
         "expected a dictionary, found a list at byte 6"},
        {Value(ValueTable{}), [](auto& r) { (void)r.BeginStringSet(); },
         "expected a string set, found a table at byte 6"},
        {Value(ValueDictionary{{"k", Value(1)}}),
         [](auto& r) {
             (void)r.BeginDictionary();
             (void)r.ReadKey();
             (void)r.ReadString();
         },
         "expected a string, found an int32 at byte 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Bytes bytes = ValueCodec::Encode(c.value);
        try {
            ValueStreamReader reader(bytes, "shape");
            c.read(reader);
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& error) {
            // The entire message is compared, source prefix included, so rewording an error in the
            // reader means updating this table.
            EXPECT_EQ(std::string(error.what()), std::string("shape: ") + c.message);
        }
    }
}

TEST(ValueStreamReader, AWrongKindIsAFormatErrorNamingTheSourceAndByte) {
    using Read = std::function<void(ValueStreamReader&)>;
    struct Case {
        const char* what;
        Bytes bytes;
        Read read;
        // Only a fragment that the error must contain, which lets a case name the part that
        // matters and leave out the rest.
        const char* message;
    };
    // The float table key is read with ReadFloat, so the kinds agree and the refusal can only come
    // from the rule on keys. For the number used as a key, the map tag is at byte 6 and the
    // offending 0x01 at byte 7. The short vector declares 8 bytes where three floats need 12.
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
             // Reading the root succeeds, since one null is complete at byte 6; the second null at
             // byte 7 is noticed only by Finish.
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
            // Checked apart from the message so that every case, whichever read fails, proves the
            // source name is in front.
            EXPECT_NE(text.find("profile.dat: "), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
}

TEST(ValueStreamReader, KeepsTheTreeDecodersLimitsAndHeaderChecks) {
    Bytes nested = WithHeader({});
    // One byte per level of nesting. The loop below has no exit of its own and ends only when
    // BeginList throws.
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
    // The list and its 20 nulls exceed this limit. The whole loop is inside the expectation, so
    // the refusal may come at the header or at a later element.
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

    // Back to the defaults, so that only the byte limit can refuse the next input.
    limits = {};
    limits.maxBytes = 500;
    // Construction alone has to throw in these last three checks: size, magic and version are
    // judged before any value is asked for.
    EXPECT_THROW(ValueStreamReader(ValueCodec::Encode(Value(std::string(1000, 'x'))), "x", limits), FormatException);
    EXPECT_THROW(ValueStreamReader(Bytes{'K', '7', 'V', 'X', 0, 1, 0xc0}), FormatException);
    EXPECT_THROW(ValueStreamReader(Bytes{'K', '7', 'V', 'C', 0, 2, 0xc0}), FormatException);
}

TEST(ValueStreamReader, ReadingOutOfOrderIsTheCallersBug) {
    const Bytes record = ValueCodec::Encode(Value(ValueDictionary{{"a", Value(1.f)}}));
    {
        ValueStreamReader reader(record);
        (void)reader.BeginDictionary();
        // After BeginDictionary a key is due, so asking for the float is refused although the data
        // is valid. The exception type differs from FormatException to keep a caller's mistake
        // from looking like a damaged file.
        EXPECT_THROW((void)reader.ReadFloat(), InvalidOperationException);
    }
    {
        // A new reader, because the first one was left in the middle of its record.
        ValueStreamReader reader(record);
        EXPECT_THROW((void)reader.ReadKey(), InvalidOperationException);
        (void)reader.BeginDictionary();
        EXPECT_EQ(reader.ReadKey(), "a");
        // The key has been read but its value has not, so finishing now is too early.
        EXPECT_THROW(reader.Finish(), InvalidOperationException);
        // The refused calls must not have moved the reader: the value is still there to be read,
        // and Finish succeeds afterwards.
        EXPECT_EQ(reader.ReadFloat(), 1.f);
        EXPECT_NO_THROW(reader.Finish());
    }
}

} // namespace
} // namespace Engine
