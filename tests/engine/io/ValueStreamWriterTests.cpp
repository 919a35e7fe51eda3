/*
 * Holds the streaming writer to the bytes of ValueCodec's tree encoder and pins down how it treats
 * its buffer. Streamed sends a Value through Testing::Emit into a fresh buffer, and the result
 * must equal ValueCodec::Encode. Other tests call the writer directly to show its life cycle: it
 * appends to what the buffer holds, is complete as soon as the root value is, and after a misuse
 * takes its bytes back out and accepts nothing more. An early Finish is refused as well, but
 * leaves the writer usable.
 */
#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/io/ValueCodec.h"
#include "engine/io/ValueStreamWriter.h"
#include "tests/engine/io/ValueStreamSupport.h"

namespace Engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Finish throws on an incomplete document, so a buffer that comes back from here holds a whole
// one.
Bytes Streamed(const Value& value) {
    Bytes out;
    ValueStreamWriter writer(out);
    Testing::Emit(writer, value);
    writer.Finish();
    return out;
}

// Parentheses make this a list of count default Values, which are Null; braces would make a list
// holding one number.
ValueList Nulls(size_t count) {
    return ValueList(count);
}

// Lengths and numbers come in pairs around points where an encoding may change its form, such as
// 127 and 128, 31 and 32, 255 and 256, 65535 and 65536. No expected bytes are spelled out: the two
// encoders only have to agree, so a format change made in both passes here.
TEST(ValueStreamWriter, WritesTheTreeEncodersBytesForEveryKindAndLength) {
    ValueTable table;
    table.Set(Value("door"), Value(true));
    table.Set(Value(std::int32_t{-100}), Value(std::int32_t{70000}));
    // The 1 is made 64 bits wide before the shift, since shifting a 32-bit int by 40 is undefined.
    // The key then lies beyond the Int32 range.
    table.Set(Value(std::int64_t{1} << 40), Value(SerializedColor{1.f, 0.f, 0.5f, 1.f}));
    table.Set(Value(false), Value(ValueList{Value(1.5)}));
    struct Case {
        const char* what;
        Value value;
    };
    const Case cases[] = {
        {"null", Value()},
        {"bools", Value(ValueList{Value(true), Value(false)})},
        {"int32 forms",
         Value(ValueList{Value(std::int32_t{0}), Value(std::int32_t{127}), Value(std::int32_t{128}),
                         Value(std::int32_t{-32}), Value(std::int32_t{-33}), Value(std::int32_t{-128}),
                         Value(std::int32_t{-129}), Value(std::int32_t{32767}), Value(std::int32_t{32768}),
                         Value(std::int32_t{-32769}), Value(std::numeric_limits<std::int32_t>::min())})},
        {"int64, float, double",
         Value(ValueList{Value(std::int64_t{-1}), Value(-0.0f), Value(std::numeric_limits<double>::infinity())})},
        {"string lengths", Value(ValueList{Value(""), Value(std::string(31, 's')), Value(std::string(32, 's')),
                                           Value(std::string(255, 's')), Value(std::string(256, 's')),
                                           Value(std::string(65535, 's')), Value(std::string(65536, 's'))})},
        {"byte lengths", Value(ValueList{Value(ByteArray{}), Value(ByteArray(255, 1)), Value(ByteArray(256, 2)),
                                         Value(ByteArray(65536, 3))})},
        {"list counts", Value(ValueList{Value(Nulls(0)), Value(Nulls(15)), Value(Nulls(16)), Value(Nulls(65535)),
                                        Value(Nulls(65536))})},
        {"dictionaries", Value(ValueDictionary{{"empty", Value(ValueDictionary{})},
                                               {"nested", Value(ValueDictionary{{"a", Value(std::int32_t{1})}})}})},
        {"maths records",
         Value(ValueList{Value(SerializedVector2{1.f, 2.f}), Value(SerializedVector3{1.f, 2.f, 3.f}),
                         Value(SerializedVector4{1.f, 2.f, 3.f, 4.f}), Value(SerializedQuaternion{0.f, 0.f, 0.f, 1.f}),
                         Value(SerializedColor{0.25f, 0.5f, 0.75f, 1.f})})},
        {"table", Value(table)},
        {"empty table and set", Value(ValueList{Value(ValueTable{}), Value(StringSet{})})},
        {"set in a table in a set's neighbour",
         Value(ValueDictionary{{"set", Value(StringSet{"b", "a", ""})},
                               {"table", Value(ValueTable{{Value(std::int32_t{1}), Value(StringSet{"x"})}})}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Streamed(c.value), ValueCodec::Encode(c.value));
    }
}

TEST(ValueStreamWriter, NestsAsDeepAsTheTreeEncoderAndNoDeeper) {
    Value deep;
    // Each pass wraps the value so far in one more list, which ends as MaxDepth lists around a
    // Null.
    for (int i = 0; i < ValueCodec::MaxDepth; ++i) {
        deep = Value(ValueList{std::move(deep)});
    }
    EXPECT_EQ(Streamed(deep), ValueCodec::Encode(deep));
    // One list more makes MaxDepth + 1 levels, refused as a bad argument and not as a call out of
    // order.
    EXPECT_THROW((void)Streamed(Value(ValueList{deep})), ArgumentException);
}

// Every misuse throws, leaves the buffer as it was before the writer came and ends the writer.
TEST(ValueStreamWriter, MisuseThrowsAndTakesTheDocumentBackOut) {
    using Action = std::function<void(ValueStreamWriter&)>;
    // The flag splits misuse in two: a call that comes at the wrong time is an invalid operation,
    // while a value whose kind or depth is not allowed where a value is due is a bad argument.
    struct Case {
        const char* what;
        Action action;
        bool argument; // ArgumentException, else InvalidOperationException
    };
    const Case cases[] = {
        {"a dictionary value without its key",
         [](ValueStreamWriter& w) {
             // A key is due first, so the number is refused although the count has room for an
             // entry.
             w.BeginDictionary(1);
             w.Int32(1);
         },
         false},
        {"two keys in a row",
         [](ValueStreamWriter& w) {
             w.BeginDictionary(2);
             w.Key("a");
             w.Key("b");
         },
         false},
        {"a key in a list",
         [](ValueStreamWriter& w) {
             w.BeginList(1);
             w.Key("a");
         },
         false},
        {"a float as table key",
         [](ValueStreamWriter& w) {
             w.BeginTable(1);
             w.Float(1.f);
         },
         true},
        {"a vector as table key",
         [](ValueStreamWriter& w) {
             w.BeginTable(1);
             // WriteValue takes a whole Value in one call, and the rule for table keys holds for
             // it as for the typed calls.
             w.WriteValue(Value(SerializedVector2{}));
         },
         true},
        {"a number in a string set",
         [](ValueStreamWriter& w) {
             w.BeginStringSet(1);
             w.Int32(3);
         },
         true},
        {"a second root value",
         [](ValueStreamWriter& w) {
             // The first Null already completes the document, yet the second takes that one out of
             // the buffer again too.
             w.Null();
             w.Null();
         },
         false},
        {"a value after the root list closed",
         [](ValueStreamWriter& w) {
             // The list of one closes at the Null, so the string would be a second root value.
             w.BeginList(1);
             w.Null();
             w.String("late");
         },
         false},
        {"a whole value nested too deep",
         [](ValueStreamWriter& w) {
             // The open list counts towards the depth: deep alone would fit, but 1 + MaxDepth
             // lists are one too many.
             w.BeginList(1);
             Value deep;
             for (int i = 0; i < ValueCodec::MaxDepth; ++i) {
                 deep = Value(ValueList{std::move(deep)});
             }
             w.WriteValue(deep);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bytes that are not the writer's own. They have to survive, and anything after them would
        // be left over from the failed document.
        Bytes out{1, 2, 3};
        ValueStreamWriter writer(out);
        if (c.argument) {
            EXPECT_THROW(c.action(writer), ArgumentException);
        } else {
            EXPECT_THROW(c.action(writer), InvalidOperationException);
        }
        EXPECT_EQ(out, (Bytes{1, 2, 3}));
        EXPECT_FALSE(writer.Complete());
        // Once ended, the writer answers with InvalidOperationException, whichever type the misuse
        // itself threw.
        EXPECT_THROW(writer.Null(), InvalidOperationException);
        EXPECT_THROW(writer.Finish(), InvalidOperationException);
    }
}

TEST(ValueStreamWriter, FinishRefusesAnUnfinishedDocument) {
    Bytes out;
    ValueStreamWriter writer(out);
    // There is no root value yet. Unlike a misuse, this refusal does not end the writer, which
    // goes on below.
    EXPECT_THROW(writer.Finish(), InvalidOperationException);
    writer.BeginDictionary(2);
    writer.Key("a");
    writer.Null();
    EXPECT_FALSE(writer.Complete());
    EXPECT_THROW(writer.Finish(), InvalidOperationException);
    writer.Key("b");
    // An empty table is complete at once, and as the value of the second key it closes the
    // dictionary too, so one call completes both.
    writer.BeginTable(0);
    EXPECT_TRUE(writer.Complete());
    EXPECT_NO_THROW(writer.Finish());
    const Value expected(ValueDictionary{{"a", Value()}, {"b", Value(ValueTable{})}});
    EXPECT_TRUE(ValueCodec::Decode(out) == expected);
}

// The writer grows the buffer ahead of the bytes it writes; whatever was in the buffer before stays, and
// the buffer holds exactly the document as soon as it is complete (the writer still alive), or the part
// written so far once an unfinished writer is gone.
TEST(ValueStreamWriter, TheBufferHoldsExactlyTheDocumentOnceCompleteOrAbandoned) {
    ValueList many;
    // The strings alone hold 58,500 characters: 75 rounds of the lengths 0 to 39, at 780 a round.
    for (int i = 0; i < 3000; ++i) {
        many.emplace_back(std::string(static_cast<size_t>(i % 40), 'k')); // short and long strings
        many.emplace_back(SerializedVector3{static_cast<float>(i), 1.f, 2.f});
    }
    const Value big(std::move(many));
    const Bytes whole = ValueCodec::Encode(big);
    ASSERT_GT(whole.size(), 40000u) << "spans many growth steps";
    const Bytes prefixes[] = {{}, {9, 8, 7}, Bytes(5000, 0x55)};
    for (const Bytes& prefix : prefixes) {
        SCOPED_TRACE(prefix.size());
        Bytes out = prefix;
        {
            ValueStreamWriter writer(out);
            Testing::Emit(writer, big);
            ASSERT_TRUE(writer.Complete());
            Bytes expected = prefix;
            expected.insert(expected.end(), whole.begin(), whole.end());
            // Finish has not been called, so removing the space grown ahead must not depend on it,
            // nor on the destructor.
            EXPECT_EQ(out, expected);
        }
        EXPECT_EQ(out.size(), prefix.size() + whole.size()) << "destroying a finished writer changes nothing";

        Bytes partial = prefix;
        {
            ValueStreamWriter writer(partial);
            // This count is not reached, so the writer goes while incomplete. With whole above
            // 40000 bytes the count is above 80000, too large for 16 bits, which is why the sum
            // below has a list head of 5.
            writer.BeginList(2 * whole.size());
            for (int i = 0; i < 2000; ++i) {
                writer.String("unfinished");
            }
        }
        // Each string takes 11 bytes, one of head and ten characters, so 22,011 bytes follow the
        // prefix. A larger size would mean that space grown ahead was left behind.
        ASSERT_EQ(partial.size(), prefix.size() + 6 + 5 + 2000 * 11) << "header, list head, the strings";
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), partial.begin()));
        EXPECT_EQ(partial.back(), 'd');
    }
}

} // namespace
} // namespace Engine
