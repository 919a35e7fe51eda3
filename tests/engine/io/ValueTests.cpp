/*
 * Pins down the rules of Value and its keyed containers that callers lean on: exact kinds and
 * equality, null after a move, insertion order, and lookups that agree at every size. The
 * container tests build similar content at several sizes, because a lookup may go through a plain
 * search or a hash index, then change it and ask for the keys again. Each test builds its own
 * values, so their order does not matter.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/io/Value.h"

namespace Engine {
namespace {

// Access does not convert: an Int32 read as Int64 throws even though 3 would fit. The message is
// compared in full, so its wording is fixed here as well.
TEST(Value, AccessOfAnotherKindThrowsNamingBoth) {
    const Value number(std::int32_t{3});
    try {
        (void)number.AsInt64();
        FAIL();
    } catch (const InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "The value is a int32, not a int64");
    }
    EXPECT_THROW((void)Value("x").AsDictionary(), InvalidOperationException);
    EXPECT_EQ(Value("text").kind(), ValueKind::String); // not bool from the pointer
}

TEST(Value, EqualityIsExact) {
    EXPECT_FALSE(Value(std::int32_t{1}) == Value(std::int64_t{1}));
    EXPECT_FALSE(Value(1.f) == Value(1.0));
    // Differs from the == of floats, for which 0 equals -0 and NaN does not even equal itself.
    // Comparing two Values therefore notices a lost sign of zero and still accepts a NaN that was
    // kept.
    EXPECT_FALSE(Value(0.f) == Value(-0.f));
    EXPECT_TRUE(Value(std::nanf("")) == Value(std::nanf("")));
    EXPECT_TRUE(Value(SerializedVector3{1, 2, 3}) == Value(SerializedVector3{1, 2, 3}));
}

TEST(Value, MovedFromIsNull) {
    // The source ends as Null and not as an empty dictionary, so its kind changes with the move.
    Value source(ValueDictionary{{"a", Value(true)}});
    Value target(std::move(source));
    EXPECT_TRUE(source.IsNull()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(target.AsDictionary().At("a").AsBool());
}

// Small maps search a vector, large ones a hash index: both must agree on replace, remove and order.
TEST(ValueDictionary, KeepsInsertionOrderAndReplacesInPlaceAtEverySize) {
    for (const int count : {3, 8, 9, 50}) {
        SCOPED_TRACE(count);
        ValueDictionary dictionary;
        for (int i = 0; i < count; ++i) {
            // Keys go in from count down to 1: for 3 they are "3", "2", "1" with the values 0, 1,
            // 2. Insertion order is thus not the sorted order.
            dictionary.Set(std::to_string(count - i), Value(std::int32_t{i}));
        }
        dictionary.Set("1", Value("replaced"));
        EXPECT_EQ(dictionary.size(), static_cast<size_t>(count));
        // "1" went in last, so it has to stay at index count - 1.
        EXPECT_EQ((dictionary.begin() + (count - 1))->first, "1");
        EXPECT_EQ(dictionary.At("1").AsString(), "replaced");
        // The key equal to count went in first, so its removal moves all others forward. Removing
        // it again reports false and leaves the size alone.
        EXPECT_TRUE(dictionary.Remove(std::to_string(count)));
        EXPECT_FALSE(dictionary.Remove(std::to_string(count)));
        EXPECT_EQ(dictionary.size(), static_cast<size_t>(count - 1));
        // Starts at 1 because entry 0 is gone. For 3 it asks for "2", still an Int32, and "1", by
        // now a String.
        for (int i = 1; i < count; ++i) {
            EXPECT_EQ(dictionary.At(std::to_string(count - i)).kind(),
                      i == count - 1 ? ValueKind::String : ValueKind::Int32);
        }
        EXPECT_THROW((void)dictionary.At("missing"), KeyNotFoundException);
    }
}

// The index must find every key whichever way the dictionary reached its size: grown one by one
// past each resize of the index, reserved first, copied (the copy indexes its own entries) and after
// removals from the front, the middle and the end.
TEST(ValueDictionary, LargeDictionariesFindEveryKeyHoweverTheyWereBuilt) {
    // The keys share a long beginning and differ only in the number: key(2) is "building-15838".
    auto key = [](int i) { return "building-" + std::to_string(i * 7919); };
    for (const int count : {16, 17, 33, 64, 65, 1000}) {
        for (const bool reserved : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (reserved ? " reserved" : " grown"));
            ValueDictionary dictionary;
            if (reserved) {
                dictionary.Reserve(static_cast<size_t>(count));
            }
            for (int i = 0; i < count; ++i) {
                dictionary.Set(key(i), Value(std::int32_t{i}));
            }
            // Taken before the removals below, so the copy has to go on finding every key while
            // the original loses three.
            ValueDictionary copy = dictionary;
            copy.Set(key(0), Value("only in the copy"));
            // For 16 these are entries 0, 8 and 15. They differ from each other at every count
            // used, hence count - 3 below.
            for (const int gone : {0, count / 2, count - 1}) {
                EXPECT_TRUE(dictionary.Remove(key(gone)));
            }
            EXPECT_EQ(dictionary.size(), static_cast<size_t>(count - 3));
            for (int i = 0; i < count; ++i) {
                const bool removed = i == 0 || i == count / 2 || i == count - 1;
                const Value* found = dictionary.Find(key(i));
                ASSERT_EQ(found == nullptr, removed) << key(i);
                if (found != nullptr) {
                    // Entries behind a removed one move forward, so a position left stale in the
                    // index would give a neighbour's value, which the comparison with i would
                    // show.
                    EXPECT_EQ(found->AsInt32(), i);
                }
                EXPECT_EQ(copy.At(key(i)), i == 0 ? Value("only in the copy") : Value(std::int32_t{i}));
            }
            EXPECT_EQ(dictionary.begin()->first, key(1)) << "order is kept across removals";
            EXPECT_EQ(copy.begin()->first, key(0));
            EXPECT_FALSE(dictionary.Contains("building-"));
        }
    }
}

TEST(ValueTable, KeysOfDifferentKindsAreDifferent) {
    // Gives tables of 4 and of 24 entries.
    for (const int filler : {0, 20}) {
        ValueTable table;
        for (int i = 0; i < filler; ++i) {
            table.Set(Value("f" + std::to_string(i)), Value());
        }
        // These keys look alike as a number or as text, but the kind is part of the key, so none
        // replaces another.
        table.Set(Value(std::int32_t{1}), Value("int"));
        table.Set(Value(std::int64_t{1}), Value("long"));
        table.Set(Value("1"), Value("text"));
        table.Set(Value(true), Value("bool"));
        EXPECT_EQ(table.size(), static_cast<size_t>(filler + 4));
        EXPECT_EQ(table.Find(Value(std::int64_t{1}))->AsString(), "long");
        EXPECT_EQ(table.Find(Value("1"))->AsString(), "text");
        EXPECT_TRUE(table.Remove(Value(std::int32_t{1})));
        EXPECT_EQ(table.Find(Value(std::int32_t{1})), nullptr);
        // This entry stood behind the removed one and must still be found.
        EXPECT_EQ(table.Find(Value(true))->AsString(), "bool");
    }
    ValueTable table;
    EXPECT_THROW(table.Set(Value(1.5f), Value()), ArgumentException);
    EXPECT_THROW(table.Set(Value(ValueList{}), Value()), ArgumentException);
}

TEST(StringSet, AddRemoveAtEverySize) {
    for (const int count : {2, 20}) {
        StringSet set;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(set.Add(std::to_string(i)));
        }
        EXPECT_FALSE(set.Add("1"));
        EXPECT_TRUE(set.Remove("0"));
        EXPECT_FALSE(set.Contains("0"));
        EXPECT_TRUE(set.Contains("1"));
        // "0" was first, so "1" leads after its removal. The refused Add above must not have
        // changed the size.
        EXPECT_EQ(*set.begin(), "1");
        EXPECT_EQ(set.size(), static_cast<size_t>(count - 1));
    }
}

} // namespace
} // namespace Engine
