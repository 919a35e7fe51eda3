#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/io/SerializedRecords.h"

namespace Engine {

// The kinds a saved value can have. The order is part of the value model (Value::kind() follows it);
// the binary file format does not depend on it.
enum class ValueKind : std::uint8_t {
    Null,
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Bytes,
    List,
    Dictionary, // string keys, insertion order kept
    Table,      // keys of mixed scalar kinds (bool, int32, int64, string), insertion order kept
    StringSet,  // insertion order kept
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
};

[[nodiscard]] std::string_view ToString(ValueKind kind);

class Value;
class ValueDictionary;
class ValueTable;
class StringSet;
using ValueList = std::vector<Value>;
using ByteArray = std::vector<std::uint8_t>;

namespace detail {

// Deep-copying owner, so that Value can hold the map types that are declared after it.
template <class T>
class Boxed {
public:
    explicit Boxed(T value) : pointer(std::make_unique<T>(std::move(value))) {}
    Boxed(const Boxed& other) : pointer(std::make_unique<T>(*other.pointer)) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        pointer = std::make_unique<T>(*other.pointer);
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    ~Boxed() = default;

    [[nodiscard]] T& get() { return *pointer; }
    [[nodiscard]] const T& get() const { return *pointer; }

private:
    std::unique_ptr<T> pointer;
};

struct TransparentStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

} // namespace detail

// One value of a saved dictionary: a closed set of kinds (ValueKind), each kept exactly as given, so a
// 32-bit integer never comes back as a 64-bit one and a float never as a double. Equality is exact too:
// same kind and, for floating-point values, the same bits (so -0.0 differs from 0.0 and a NaN equals
// itself). A moved-from Value is null.
class Value {
public:
    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool value) : data(value) {}
    Value(std::int32_t value) : data(value) {}
    Value(std::int64_t value) : data(value) {}
    Value(float value) : data(value) {}
    Value(double value) : data(value) {}
    Value(std::string value) : data(std::move(value)) {}
    Value(std::string_view value) : data(std::string(value)) {}
    Value(const char* value) : data(std::string(value)) {}
    Value(ByteArray value) : data(std::move(value)) {}
    Value(ValueList value) : data(std::move(value)) {}
    Value(ValueDictionary value);
    Value(ValueTable value);
    Value(StringSet value);
    Value(SerializedVector2 value) : data(value) {}
    Value(SerializedVector3 value) : data(value) {}
    Value(SerializedVector4 value) : data(value) {}
    Value(SerializedQuaternion value) : data(value) {}
    Value(SerializedColor value) : data(value) {}

    Value(const Value&) = default;
    Value(Value&& other) noexcept;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&& other) noexcept;
    ~Value() = default;

    [[nodiscard]] ValueKind kind() const { return static_cast<ValueKind>(data.index()); }
    [[nodiscard]] bool IsNull() const { return kind() == ValueKind::Null; }

    // Each As* throws InvalidOperationException naming both kinds when the value is of another kind.
    [[nodiscard]] bool AsBool() const { return Get<bool>(ValueKind::Bool); }
    [[nodiscard]] std::int32_t AsInt32() const { return Get<std::int32_t>(ValueKind::Int32); }
    [[nodiscard]] std::int64_t AsInt64() const { return Get<std::int64_t>(ValueKind::Int64); }
    [[nodiscard]] float AsFloat() const { return Get<float>(ValueKind::Float); }
    [[nodiscard]] double AsDouble() const { return Get<double>(ValueKind::Double); }
    [[nodiscard]] const std::string& AsString() const { return Get<std::string>(ValueKind::String); }
    [[nodiscard]] const ByteArray& AsBytes() const { return Get<ByteArray>(ValueKind::Bytes); }
    [[nodiscard]] ByteArray& AsBytes() { return Get<ByteArray>(ValueKind::Bytes); }
    [[nodiscard]] const ValueList& AsList() const { return Get<ValueList>(ValueKind::List); }
    [[nodiscard]] ValueList& AsList() { return Get<ValueList>(ValueKind::List); }
    [[nodiscard]] const ValueDictionary& AsDictionary() const;
    [[nodiscard]] ValueDictionary& AsDictionary();
    [[nodiscard]] const ValueTable& AsTable() const;
    [[nodiscard]] ValueTable& AsTable();
    [[nodiscard]] const StringSet& AsStringSet() const;
    [[nodiscard]] StringSet& AsStringSet();
    [[nodiscard]] SerializedVector2 AsVector2() const { return Get<SerializedVector2>(ValueKind::Vector2); }
    [[nodiscard]] SerializedVector3 AsVector3() const { return Get<SerializedVector3>(ValueKind::Vector3); }
    [[nodiscard]] SerializedVector4 AsVector4() const { return Get<SerializedVector4>(ValueKind::Vector4); }
    [[nodiscard]] SerializedQuaternion AsQuaternion() const { return Get<SerializedQuaternion>(ValueKind::Quaternion); }
    [[nodiscard]] SerializedColor AsColor() const { return Get<SerializedColor>(ValueKind::Color); }

    friend bool operator==(const Value& a, const Value& b);

private:
    using Storage =
        std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, ByteArray, ValueList,
                     detail::Boxed<ValueDictionary>, detail::Boxed<ValueTable>, detail::Boxed<StringSet>,
                     SerializedVector2, SerializedVector3, SerializedVector4, SerializedQuaternion, SerializedColor>;

    template <class T>
    [[nodiscard]] const T& Get(ValueKind wanted) const {
        if (const T* held = std::get_if<T>(&data)) {
            return *held;
        }
        ThrowWrongKind(wanted);
    }
    template <class T>
    [[nodiscard]] T& Get(ValueKind wanted) {
        if (T* held = std::get_if<T>(&data)) {
            return *held;
        }
        ThrowWrongKind(wanted);
    }
    [[noreturn]] void ThrowWrongKind(ValueKind wanted) const;

    Storage data;
};

namespace detail {

// Entries in insertion order with a hash index once there are more than a few, so small maps (most saved
// records) stay a single vector. The index is one open-addressing table of entry positions (a list is
// built with a handful of allocations, whatever its size, and copies as cheaply). Keys must not change
// while inside; lookups take any type the traits compare with and hash like the stored key.
template <class Key, class Traits>
class OrderedEntries {
public:
    using Entry = std::pair<Key, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    static constexpr size_t NotFound = static_cast<size_t>(-1);

    [[nodiscard]] size_t size() const { return entries.size(); }
    [[nodiscard]] bool empty() const { return entries.empty(); }
    [[nodiscard]] const_iterator begin() const { return entries.begin(); }
    [[nodiscard]] const_iterator end() const { return entries.end(); }
    [[nodiscard]] const Entry& EntryAt(size_t position) const { return entries.at(position); }
    // Room for `count` entries; a count past the few a plain list serves sizes the index for it too.
    void Reserve(size_t count) {
        entries.reserve(count);
        if (count > IndexThreshold && SlotCountFor(count) > slots.size()) {
            RebuildIndex(SlotCountFor(count));
        }
    }
    void Clear() {
        entries.clear();
        slots.clear();
    }

    template <class K>
    [[nodiscard]] size_t IndexOf(const K& key) const {
        if (slots.empty()) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (Traits::Equal(entries[i].first, key)) {
                    return i;
                }
            }
            return NotFound;
        }
        const size_t mask = slots.size() - 1;
        for (size_t slot = Traits::Hash(key) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t held = slots[slot];
            if (held == EmptySlot) {
                return NotFound;
            }
            if (Traits::Equal(entries[held - 1].first, key)) {
                return held - 1;
            }
        }
    }

    // Replaces the value in place when the key exists, else appends.
    void Set(Key key, Value value) {
        const size_t found = IndexOf(key);
        if (found != NotFound) {
            entries[found].second = std::move(value);
            return;
        }
        entries.emplace_back(std::move(key), std::move(value));
        if (slots.empty()) {
            if (entries.size() > IndexThreshold) {
                RebuildIndex(SlotCountFor(entries.size()));
            }
        } else if (entries.size() * 2 > slots.size()) {
            RebuildIndex(slots.size() * 2);
        } else {
            Place(entries.size() - 1);
        }
    }

    template <class K>
    bool Remove(const K& key) {
        const size_t found = IndexOf(key);
        if (found == NotFound) {
            return false;
        }
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(found));
        // The later entries moved down one place, so the positions are laid out afresh.
        if (entries.size() > IndexThreshold) {
            RebuildIndex(slots.size());
        } else {
            slots.clear();
        }
        return true;
    }

    template <class K>
    [[nodiscard]] const Value* Find(const K& key) const {
        const size_t found = IndexOf(key);
        return found == NotFound ? nullptr : &entries[found].second;
    }
    template <class K>
    [[nodiscard]] Value* Find(const K& key) {
        const size_t found = IndexOf(key);
        return found == NotFound ? nullptr : &entries[found].second;
    }

    friend bool operator==(const OrderedEntries& a, const OrderedEntries& b) { return a.entries == b.entries; }

private:
    // Up to here a scan (a length test for most keys) beats hashing, and a saved record needs no index.
    static constexpr size_t IndexThreshold = 16;
    static constexpr std::uint32_t EmptySlot = 0; // a slot holds its entry's position + 1

    // A power of two at least twice the count, so probes stay short.
    [[nodiscard]] static size_t SlotCountFor(size_t count) { return std::bit_ceil(count * 2); }

    void RebuildIndex(size_t slotCount) {
        if (entries.size() >= UINT32_MAX) {
            throw std::length_error("A value map holds at most 4294967294 entries");
        }
        slots.assign(slotCount, EmptySlot);
        for (size_t i = 0; i < entries.size(); ++i) {
            Place(i);
        }
    }

    void Place(size_t position) {
        const size_t mask = slots.size() - 1;
        size_t slot = Traits::Hash(entries[position].first) & mask;
        while (slots[slot] != EmptySlot) {
            slot = (slot + 1) & mask;
        }
        slots[slot] = static_cast<std::uint32_t>(position + 1);
    }

    std::vector<Entry> entries;
    std::vector<std::uint32_t> slots; // empty while a scan of the entries serves
};

struct StringKeyTraits {
    static bool Equal(const std::string& stored, std::string_view key) { return stored == key; }
    static size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
};

struct ValueKeyTraits {
    static bool Equal(const Value& stored, const Value& key) { return stored == key; }
    // Keys of different kinds hash apart, as they compare apart.
    static size_t Hash(const Value& key);
};

} // namespace detail

// String-keyed map of values that enumerates in insertion order. Setting an existing key replaces its
// value in place.
class ValueDictionary {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = detail::OrderedEntries<std::string, detail::StringKeyTraits>::const_iterator;

    ValueDictionary() = default;
    ValueDictionary(std::initializer_list<Entry> items);

    [[nodiscard]] size_t size() const { return entries.size(); }
    [[nodiscard]] bool empty() const { return entries.empty(); }
    [[nodiscard]] const_iterator begin() const { return entries.begin(); }
    [[nodiscard]] const_iterator end() const { return entries.end(); }

    void Set(std::string key, Value value) { entries.Set(std::move(key), std::move(value)); }
    [[nodiscard]] const Value* Find(std::string_view key) const { return entries.Find(key); }
    [[nodiscard]] Value* Find(std::string_view key) { return entries.Find(key); }
    [[nodiscard]] bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Throws KeyNotFoundException naming the key.
    [[nodiscard]] const Value& At(std::string_view key) const;
    bool Remove(std::string_view key) { return entries.Remove(key); }
    void Clear() { entries.Clear(); }
    void Reserve(size_t count) { entries.Reserve(count); }

    friend bool operator==(const ValueDictionary& a, const ValueDictionary& b) { return a.entries == b.entries; }

private:
    detail::OrderedEntries<std::string, detail::StringKeyTraits> entries;
};

// Map whose keys may be of different scalar kinds (bool, int32, int64, string), in insertion order;
// keys of different kinds never match (int32 1 and int64 1 are two keys). Other key kinds throw
// ArgumentException.
class ValueTable {
public:
    using Entry = std::pair<Value, Value>;
    using const_iterator = detail::OrderedEntries<Value, detail::ValueKeyTraits>::const_iterator;

    ValueTable() = default;
    ValueTable(std::initializer_list<Entry> items);

    [[nodiscard]] static bool IsValidKey(const Value& key);

    [[nodiscard]] size_t size() const { return entries.size(); }
    [[nodiscard]] bool empty() const { return entries.empty(); }
    [[nodiscard]] const_iterator begin() const { return entries.begin(); }
    [[nodiscard]] const_iterator end() const { return entries.end(); }

    void Set(Value key, Value value);
    [[nodiscard]] const Value* Find(const Value& key) const { return entries.Find(key); }
    [[nodiscard]] Value* Find(const Value& key) { return entries.Find(key); }
    [[nodiscard]] bool Contains(const Value& key) const { return Find(key) != nullptr; }
    bool Remove(const Value& key) { return entries.Remove(key); }
    void Clear() { entries.Clear(); }
    void Reserve(size_t count) { entries.Reserve(count); }

    friend bool operator==(const ValueTable& a, const ValueTable& b) { return a.entries == b.entries; }

private:
    detail::OrderedEntries<Value, detail::ValueKeyTraits> entries;
};

// Set of strings in insertion order.
class StringSet {
public:
    using const_iterator = std::vector<std::string>::const_iterator;

    StringSet() = default;
    StringSet(std::initializer_list<std::string> items);

    [[nodiscard]] size_t size() const { return items.size(); }
    [[nodiscard]] bool empty() const { return items.empty(); }
    [[nodiscard]] const_iterator begin() const { return items.begin(); }
    [[nodiscard]] const_iterator end() const { return items.end(); }

    // False when the text was there already.
    bool Add(std::string text);
    [[nodiscard]] bool Contains(std::string_view text) const;
    bool Remove(std::string_view text);
    void Clear();
    void Reserve(size_t count) { items.reserve(count); }

    friend bool operator==(const StringSet& a, const StringSet& b) { return a.items == b.items; }

private:
    std::vector<std::string> items;
    std::unordered_set<std::string, detail::TransparentStringHash, std::equal_to<>> index;
};

} // namespace Engine
