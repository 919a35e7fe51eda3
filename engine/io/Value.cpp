/*
 * Compares, hashes and moves tagged values, and fills the ordered collections they can hold.
 * Equality looks at the kind first and then at the content, and hashing mixes the kind in, so
 * table keys of different kinds stay separate. The dictionary and the table leave storage to
 * OrderedEntries, which finds table keys through the hash and equality defined here. The string
 * set keeps its own vector plus a hash index once it grows, and its changing methods must keep
 * both in step.
 */
#include "engine/io/Value.h"

#include <array>
#include <bit>
#include <cstring>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

// Compares raw memory, which needs a type without padding bytes; the numbers and float records
// compared here have none.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

std::string_view ToString(ValueKind kind) {
    // Indexed by the number of the kind, so the names must stay in the order of ValueKind. A
    // number past the end gives "unknown".
    static constexpr std::array<std::string_view, 17> Names = {
        "null",       "bool",  "int32",      "int64",   "float",   "double",  "string",     "bytes", "list",
        "dictionary", "table", "string set", "vector2", "vector3", "vector4", "quaternion", "color"};
    const auto index = static_cast<size_t>(kind);
    return index < Names.size() ? Names[index] : "unknown";
}

// Boxing needs the complete collection type, which the header declares only after Value, so these
// constructors are defined here.
Value::Value(ValueDictionary value) : data(detail::Boxed<ValueDictionary>(std::move(value))) {}
Value::Value(ValueTable value) : data(detail::Boxed<ValueTable>(std::move(value))) {}
Value::Value(StringSet value) : data(detail::Boxed<StringSet>(std::move(value))) {}

Value::Value(Value&& other) noexcept : data(std::move(other.data)) {
    // A moved-from variant keeps its old alternative, and a moved-from box holds a null pointer
    // that get() would dereference. Resetting to monostate makes the source a proper null value.
    other.data.emplace<std::monostate>();
}

Value& Value::operator=(Value&& other) noexcept {
    // Without this test, assigning a value to itself would end with the reset below and lose the
    // content.
    if (this != &other) {
        data = std::move(other.data);
        other.data.emplace<std::monostate>();
    }
    return *this;
}

const ValueDictionary& Value::AsDictionary() const {
    return Get<detail::Boxed<ValueDictionary>>(ValueKind::Dictionary).get();
}
ValueDictionary& Value::AsDictionary() {
    return Get<detail::Boxed<ValueDictionary>>(ValueKind::Dictionary).get();
}
const ValueTable& Value::AsTable() const {
    return Get<detail::Boxed<ValueTable>>(ValueKind::Table).get();
}
ValueTable& Value::AsTable() {
    return Get<detail::Boxed<ValueTable>>(ValueKind::Table).get();
}
const StringSet& Value::AsStringSet() const {
    return Get<detail::Boxed<StringSet>>(ValueKind::StringSet).get();
}
StringSet& Value::AsStringSet() {
    return Get<detail::Boxed<StringSet>>(ValueKind::StringSet).get();
}

void Value::ThrowWrongKind(ValueKind wanted) const {
    throw InvalidOperationException("The value is a " + std::string(ToString(kind())) + ", not a " +
                                    std::string(ToString(wanted)));
}

bool operator==(const Value& a, const Value& b) {
    // Int32 1 and Int64 1 sit at indices 2 and 3 and stop here. Past this point std::get on b
    // cannot throw.
    if (a.data.index() != b.data.index()) {
        return false;
    }
    return std::visit(
        [&b](const auto& left) -> bool {
            using T = std::decay_t<decltype(left)>;
            const T& right = std::get<T>(b.data);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>) {
                return SameBits(left, right);
            } else if constexpr (std::is_same_v<T, detail::Boxed<ValueDictionary>> ||
                                 std::is_same_v<T, detail::Boxed<ValueTable>> ||
                                 std::is_same_v<T, detail::Boxed<StringSet>>) {
                // Compares the boxed collections, not their addresses. Order counts: two
                // dictionaries with the same entries in another order are unequal.
                return left.get() == right.get();
            } else {
                return left == right;
            }
        },
        a.data);
}

// Must agree with operator==, since equal keys have to start at the same slot. Int32 is kind 2 and
// gets factor 5, Int64 is kind 3 and gets factor 7.
size_t detail::ValueKeyTraits::Hash(const Value& key) {
    // Odd multiples of the golden ratio keep the kinds apart.
    const size_t salt = (static_cast<size_t>(key.kind()) * 2 + 1) * 0x9E3779B97F4A7C15ull;
    switch (key.kind()) {
    case ValueKind::Bool:
        return salt ^ static_cast<size_t>(key.AsBool());
    case ValueKind::Int32:
        return salt ^ std::hash<std::int32_t>{}(key.AsInt32());
    case ValueKind::Int64:
        return salt ^ std::hash<std::int64_t>{}(key.AsInt64());
    case ValueKind::String:
        return salt ^ std::hash<std::string_view>{}(key.AsString());
    // Kinds that ValueTable::Set refuses share one hash per kind; looking one up simply finds
    // nothing.
    default:
        return salt;
    }
}

// A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives a=3, b=2.
ValueDictionary::ValueDictionary(std::initializer_list<Entry> items) {
    entries.Reserve(items.size());
    for (const Entry& item : items) {
        entries.Set(item.first, item.second);
    }
}

const Value& ValueDictionary::At(std::string_view key) const {
    if (const Value* value = Find(key)) {
        return *value;
    }
    throw KeyNotFoundException("The dictionary has no key '" + std::string(key) + "'");
}

ValueTable::ValueTable(std::initializer_list<Entry> items) {
    entries.Reserve(items.size());
    for (const Entry& item : items) {
        // Goes through the checked Set, so an invalid key in the list throws here too.
        Set(item.first, item.second);
    }
}

bool ValueTable::IsValidKey(const Value& key) {
    switch (key.kind()) {
    case ValueKind::Bool:
    case ValueKind::Int32:
    case ValueKind::Int64:
    case ValueKind::String:
        return true;
    default:
        return false;
    }
}

void ValueTable::Set(Value key, Value value) {
    // Checked before the entries are touched, so a refused key leaves the table unchanged.
    if (!IsValidKey(key)) {
        throw ArgumentException("A table key must be a bool, int32, int64 or string, not a " +
                                std::string(ToString(key.kind())));
    }
    entries.Set(std::move(key), std::move(value));
}

StringSet::StringSet(std::initializer_list<std::string> items) {
    for (const std::string& item : items) {
        Add(item);
    }
}

namespace {
// Up to eight strings are scanned; the ninth builds the index.
constexpr size_t SetIndexThreshold = 8;
}

bool StringSet::Add(std::string text) {
    if (Contains(text)) {
        return false;
    }
    items.push_back(std::move(text));
    // The index is either empty or holds a copy of every item. When it exists only the new text
    // goes in; on crossing the threshold all nine are inserted at once.
    if (!index.empty()) {
        index.insert(items.back());
    } else if (items.size() > SetIndexThreshold) {
        index.insert(items.begin(), items.end());
    }
    return true;
}

bool StringSet::Contains(std::string_view text) const {
    if (index.empty()) {
        for (const std::string& item : items) {
            if (item == text) {
                return true;
            }
        }
        return false;
    }
    return index.find(text) != index.end();
}

bool StringSet::Remove(std::string_view text) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (*it == text) {
            if (!index.empty()) {
                // Erased before the vector item, because text may be a view into that very item.
                index.erase(index.find(text));
            }
            items.erase(it);
            // Going from nine strings to eight drops the index, and Contains scans again.
            if (items.size() <= SetIndexThreshold) {
                index.clear();
            }
            return true;
        }
    }
    return false;
}

// Both must go together: a leftover index would make Contains report removed strings.
void StringSet::Clear() {
    items.clear();
    index.clear();
}

} // namespace Engine
