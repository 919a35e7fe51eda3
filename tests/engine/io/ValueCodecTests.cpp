/*
 * Tests the whole-value codec in both directions, turning values into bytes and bytes back into
 * values. EveryKind builds one deeply nested value that the round-trip, truncation and garbage
 * tests share, while WithHeader puts a six-byte header before a hand-written body so a test can
 * reach the checks behind it. The byte forms are pinned literally, so a format change shows even
 * when encoder and decoder change together. Bad input must end in a FormatException, whereas a
 * value nested too deeply to encode is an ArgumentException.
 */
#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"

namespace Engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The version goes in high byte first, so version 2 becomes 0, 2 after the four magic bytes. The
// body therefore starts at byte 6, the offset the tests use to strip or spare the header.
Bytes WithHeader(std::initializer_list<std::uint8_t> body, std::uint16_t version = ValueCodec::FormatVersion) {
    Bytes bytes = {'K', '7', 'V', 'C', static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version)};
    bytes.insert(bytes.end(), body);
    return bytes;
}

// One value of every kind, nested inside each container kind.
Value EveryKind() {
    ValueList numbers;
    // Values run from -5000 to 14000, so both signs occur among the elements.
    for (int i = 0; i < 20; ++i) { // past the short array form
        numbers.emplace_back(static_cast<std::int32_t>(i * 1000 - 5000));
    }
    ValueDictionary many;
    for (int i = 0; i < 40; ++i) { // past the short map form and the hash index threshold
        // Keys go in as key39 down to key0 with values 0 to 39; a codec that sorted its keys would
        // fail the order check in the round-trip test.
        many.Set("key" + std::to_string(39 - i), Value(static_cast<std::int64_t>(i)));
    }
    ValueTable choices;
    choices.Set(Value("slot3"), Value(true));
    // Int32 7 and Int64 7 must stay two separate keys, which works only if the integer width is
    // part of the stored form.
    choices.Set(Value(std::int32_t{7}), Value("seven"));
    choices.Set(Value(std::int64_t{7}), Value(SerializedVector3{1.f, 2.f, 3.f}));
    choices.Set(Value(false), Value());
    ValueDictionary inner{
        {"null", Value()},
        {"bool", Value(true)},
        {"int32", Value(std::int32_t{-123456})},
        {"int32min", Value(std::numeric_limits<std::int32_t>::min())},
        {"int64small", Value(std::int64_t{5})},
        {"int64max", Value(std::numeric_limits<std::int64_t>::max())},
        {"float", Value(1.1f)},
        {"negzero", Value(-0.0f)},
        {"nan", Value(std::bit_cast<float>(0x7fc01234u))},
        {"double", Value(0.1)},
        {"doublenan", Value(std::numeric_limits<double>::quiet_NaN())},
        {"inf", Value(-std::numeric_limits<double>::infinity())},
        {"empty", Value("")},
        {"text", Value("Straße – 東京 🏙")},
        {"long", Value(std::string(70'000, 'L'))},
        {"bytes", Value(ByteArray{0, 255, 7})},
        {"bigbytes", Value(ByteArray(300, 9))},
        {"list", Value(numbers)},
        {"many", Value(many)},
        {"table", Value(choices)},
        {"set", Value(StringSet{"b", "a", ""})},
        {"v2", Value(SerializedVector2{1.5f, -2.f})},
        {"v3", Value(SerializedVector3{0.f, 90.f, -0.0f})},
        {"v4", Value(SerializedVector4{1.f, 2.f, 3.f, 4.f})},
        {"q", Value(SerializedQuaternion{0.f, 0.7071068f, 0.f, 0.7071068f})},
        {"color", Value(SerializedColor{1.f, 0.5f, 0.25f, 0.f})},
    };
    const ValueList list{Value(inner), Value(ValueList{}), Value(ValueDictionary{})};
    return Value(ValueDictionary{{"record", Value(inner)},
                                 {"inList", Value(list)},
                                 {"inTable", Value(ValueTable{{Value(std::int32_t{1}), Value(inner)}})}});
}

TEST(ValueCodec, RoundTripKeepsEveryKindExactly) {
    const Value original = EveryKind();
    const Value decoded = ValueCodec::Decode(ValueCodec::Encode(original));
    // The record holds NaNs, so this relies on Value equality accepting them, unlike a plain float
    // comparison. The checks below test kinds, the sign of zero and the NaN payload separately,
    // because a lax equality could hide a change in them.
    EXPECT_TRUE(decoded == original);

    const ValueDictionary& record = decoded.AsDictionary().At("record").AsDictionary();
    EXPECT_EQ(record.At("int64small").kind(), ValueKind::Int64);
    EXPECT_EQ(record.At("int32").kind(), ValueKind::Int32);
    EXPECT_EQ(record.At("float").kind(), ValueKind::Float);
    EXPECT_EQ(record.At("double").kind(), ValueKind::Double);
    EXPECT_TRUE(std::signbit(record.At("negzero").AsFloat()));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(record.At("nan").AsFloat()), 0x7fc01234u);
    EXPECT_TRUE(std::isnan(record.At("doublenan").AsDouble()));
    EXPECT_EQ(record.At("text").AsString(), "Straße – 東京 🏙");

    // Insertion order survives, not key order.
    const ValueDictionary& many = record.At("many").AsDictionary();
    EXPECT_EQ(many.begin()->first, "key39");
    EXPECT_EQ(many.At("key0").AsInt64(), 39);
    std::vector<ValueKind> tableKeys;
    for (const auto& [key, item] : record.At("table").AsTable()) {
        tableKeys.push_back(key.kind());
    }
    EXPECT_EQ(tableKeys, (std::vector{ValueKind::String, ValueKind::Int32, ValueKind::Int64, ValueKind::Bool}));
    EXPECT_EQ(*record.At("set").AsStringSet().begin(), "b");
}

TEST(ValueCodec, WritesThePinnedByteForm) {
    struct Case {
        Value value;
        Bytes body;
    };
    // An Int32 of 200 does not fit a signed byte, so it becomes 0xd1 with 0x00c8. An Int64 keeps
    // eight bytes even for 1, which is how the two kinds stay apart after decoding. The string set
    // is wrapped: a length of 3, type 0x10, then the three bytes 0x91 0xa1 'a'.
    const Case cases[] = {
        {Value(), {0xc0}},
        {Value(true), {0xc3}},
        {Value(std::int32_t{1}), {0x01}},
        {Value(std::int32_t{-1}), {0xff}},
        {Value(std::int32_t{200}), {0xd1, 0x00, 0xc8}},
        {Value(std::int64_t{1}), {0xd3, 0, 0, 0, 0, 0, 0, 0, 1}},
        {Value(1.0f), {0xca, 0x3f, 0x80, 0, 0}},
        {Value("ab"), {0xa2, 'a', 'b'}},
        {Value(ValueList{Value(false)}), {0x91, 0xc2}},
        {Value(ValueDictionary{{"k", Value()}}), {0x81, 0xa1, 'k', 0xc0}},
        {Value(SerializedVector2{1.f, 0.f}), {0xd7, 0x01, 0x3f, 0x80, 0, 0, 0, 0, 0, 0}},
        {Value(StringSet{"a"}), {0xc9, 0, 0, 0, 3, 0x10, 0x91, 0xa1, 'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.value.kind())));
        const Bytes encoded = ValueCodec::Encode(c.value);
        // Must stop the test on failure, since the next line steps six bytes into the buffer.
        ASSERT_GE(encoded.size(), 6u);
        EXPECT_EQ(Bytes(encoded.begin() + 6, encoded.end()), c.body);
        EXPECT_TRUE(ValueCodec::Decode(encoded) == c.value);
    }
}

TEST(ValueCodec, EveryTruncationIsRejected) {
    const Bytes full = ValueCodec::Encode(EveryKind());
    // Every length below 2000 is tried, then one in 997 to keep the run short. The full length is
    // excluded because it is the one that must decode.
    for (size_t length = 0; length < full.size(); length += (length < 2000 ? 1 : 997)) {
        SCOPED_TRACE(length);
        EXPECT_THROW((void)ValueCodec::Decode(std::span(full.data(), length)), FormatException);
    }
}

TEST(ValueCodec, GarbageNeverCrashes) {
    const Bytes valid = ValueCodec::Encode(EveryKind());
    std::uint32_t state = 12345;
    // A fixed seed makes each run damage the same bytes. The top byte is used because the low bits
    // of such a generator repeat after short periods.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = valid;
        for (int flips = 0; flips < 4; ++flips) {
            // Two generated bytes form the offset, and adding 6 spares the header; damage there
            // would be refused before the value itself was parsed.
            const size_t at = 6 + (static_cast<size_t>(next()) << 8 | next()) % (bytes.size() - 6);
            bytes[at] = static_cast<std::uint8_t>(next());
        }
        try {
            (void)ValueCodec::Decode(bytes);
        } catch (const FormatException&) {
        }
    }
}

TEST(ValueCodec, DeclaredSizesBeyondTheDataAreRejectedWithoutAllocating) {
    // In the set case the outer length of 5 is honest and only the inner count lies, so checking
    // the wrapper alone is not enough. In the last case all 11 declared bytes are present, but
    // three floats need 12.
    const Bytes cases[] = {
        WithHeader({0xdd, 0xff, 0xff, 0xff, 0xff}),                         // list of 4 billion
        WithHeader({0xdf, 0xff, 0xff, 0xff, 0xff, 0xc0, 0xc0}),             // dictionary of 4 billion
        WithHeader({0xdb, 0xff, 0xff, 0xff, 0xff, 'a'}),                    // string of 4 GB
        WithHeader({0xc6, 0xff, 0xff, 0xff, 0xff, 0}),                      // bytes of 4 GB
        WithHeader({0xc9, 0xff, 0xff, 0xff, 0xff, 0x11, 0x80}),             // table payload of 4 GB
        WithHeader({0xc9, 0, 0, 0, 5, 0x10, 0xdd, 0xff, 0xff, 0xff, 0xff}), // set claiming 4 billion
        WithHeader({0xc7, 11, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),      // short vector3 record
    };
    for (const Bytes& bytes : cases) {
        EXPECT_THROW((void)ValueCodec::Decode(bytes), FormatException);
    }
}

TEST(ValueCodec, MalformedInputIsAFormatErrorNamingTheSource) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // An unsigned 64-bit 1 is refused for its form, not its size. In the last case the wrapper
    // declares two bytes, but the empty array 0x90 uses one, and the leftover 0xc0 must not be
    // ignored.
    const Case cases[] = {
        {"empty", {}},
        {"wrong magic", {'K', '7', 'V', 'X', 0, 1, 0xc0}},
        {"other version", WithHeader({0xc0}, 2)},
        {"trailing bytes", WithHeader({0xc0, 0xc0})},
        {"reserved type byte", WithHeader({0xc1})},
        {"unsigned 64-bit", WithHeader({0xcf, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"uint32 beyond int32", WithHeader({0xce, 0xff, 0xff, 0xff, 0xff})},
        {"non-string key", WithHeader({0x81, 0x01, 0xc0})},
        {"duplicate key", WithHeader({0x82, 0xa1, 'k', 0xc0, 0xa1, 'k', 0xc0})},
        {"unknown record", WithHeader({0xd6, 0x33, 0, 0, 0, 0})},
        {"float table key", WithHeader({0xc9, 0, 0, 0, 7, 0x11, 0x81, 0xca, 0, 0, 0, 0, 0xc0})},
        {"set payload with extra bytes", WithHeader({0xc9, 0, 0, 0, 2, 0x10, 0x90, 0xc0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)ValueCodec::Decode(c.bytes, "profile.dat");
            // Reached only when Decode returned normally; this records a failure without throwing,
            // so the handler below does not run.
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& error) {
            EXPECT_NE(std::string(error.what()).find("profile.dat"), std::string::npos) << error.what();
        }
    }
}

TEST(ValueCodec, DepthAndSizeLimits) {
    Value deep;
    // After the loop the null lies inside exactly MaxDepth lists, and both encoder and decoder
    // must accept that.
    for (int i = 0; i < ValueCodec::MaxDepth; ++i) { // the innermost null sits at the deepest allowed level
        deep = Value(ValueList{std::move(deep)});
    }
    EXPECT_NO_THROW((void)ValueCodec::Decode(ValueCodec::Encode(deep)));
    Value tooDeep(ValueList{deep});
    EXPECT_THROW((void)ValueCodec::Encode(tooDeep), ArgumentException);

    Bytes nested = WithHeader({});
    // Each 0x91 opens a one-element list, so every byte adds a level of nesting.
    nested.insert(nested.end(), 100'000, 0x91); // would overflow the stack if the depth were unchecked
    nested.push_back(0xc0);
    EXPECT_THROW((void)ValueCodec::Decode(nested), FormatException);

    const Bytes text = ValueCodec::Encode(Value(std::string(1000, 'x')));
    ValueCodecLimits limits;
    limits.maxBytes = 500;
    EXPECT_THROW((void)ValueCodec::Decode(text, "x", limits), FormatException);
    // Resetting the limits leaves the value count as the only reason to refuse the next input, a
    // list of 20 nulls against a limit of 10.
    limits = {};
    limits.maxValues = 10;
    EXPECT_THROW((void)ValueCodec::Decode(ValueCodec::Encode(Value(ValueList(20))), "x", limits), FormatException);
}

} // namespace
} // namespace Engine
