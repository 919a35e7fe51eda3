/*
 * Carries a whole Value tree across the streaming interface in both directions: Emit turns the
 * tree into typed writer calls, and Walk builds a tree from typed reader calls. Both recurse
 * through containers in the same order, the count first and then the elements, so a change to that
 * order has to be made in both. The only state is in the writer or reader passed in, which must
 * stand where one value is due. Emit does not finish the document; that is left to the caller.
 */
#pragma once

#include <string>

#include "engine/io/Value.h"
#include "engine/io/ValueStreamReader.h"
#include "engine/io/ValueStreamWriter.h"

// Whole values through the streaming writer and reader, kind by kind with their typed calls, so that the
// streamed paths can be compared with the tree encoder and decoder on any value or any bytes.
namespace Engine::Testing {

// Writes exactly one value at the writer's current position, so it serves for the root and for
// every element below it. The switch has no default, which lets a compiler that checks enum
// coverage point at a kind added later.
inline void Emit(ValueStreamWriter& writer, const Value& value) {
    switch (value.kind()) {
    case ValueKind::Null:
        writer.Null();
        break;
    case ValueKind::Bool:
        writer.Bool(value.AsBool());
        break;
    case ValueKind::Int32:
        writer.Int32(value.AsInt32());
        break;
    case ValueKind::Int64:
        writer.Int64(value.AsInt64());
        break;
    case ValueKind::Float:
        writer.Float(value.AsFloat());
        break;
    case ValueKind::Double:
        writer.Double(value.AsDouble());
        break;
    case ValueKind::String:
        writer.String(value.AsString());
        break;
    case ValueKind::Bytes:
        writer.Bytes(value.AsBytes());
        break;
    case ValueKind::List:
        // The count goes out ahead of the items and there is no closing call: the list ends by
        // itself once that many values have followed. Two nulls are BeginList(2), Null, Null.
        writer.BeginList(value.AsList().size());
        for (const Value& item : value.AsList()) {
            Emit(writer, item);
        }
        break;
    case ValueKind::Dictionary:
        writer.BeginDictionary(value.AsDictionary().size());
        for (const auto& [key, item] : value.AsDictionary()) {
            // The writer wants each key directly before its value and throws on a value without
            // one.
            writer.Key(key);
            Emit(writer, item);
        }
        break;
    case ValueKind::Table:
        writer.BeginTable(value.AsTable().size());
        for (const auto& [key, item] : value.AsTable()) {
            // Table keys are values with kinds of their own, so they go through Emit and not
            // through Key. An entry counts once in the size though it takes two values.
            Emit(writer, key);
            Emit(writer, item);
        }
        break;
    case ValueKind::StringSet:
        writer.BeginStringSet(value.AsStringSet().size());
        for (const std::string& item : value.AsStringSet()) {
            writer.String(item);
        }
        break;
    case ValueKind::Vector2:
        writer.Vector2(value.AsVector2());
        break;
    case ValueKind::Vector3:
        writer.Vector3(value.AsVector3());
        break;
    case ValueKind::Vector4:
        writer.Vector4(value.AsVector4());
        break;
    case ValueKind::Quaternion:
        writer.Quaternion(value.AsQuaternion());
        break;
    case ValueKind::Color:
        writer.Color(value.AsColor());
        break;
    }
}

// Repeated keys and set strings are rejected here, as a record reader rejects a field it saw before.
inline Value Walk(ValueStreamReader& reader) {
    // The kind is asked for first, then the typed read of that same kind takes the value.
    switch (reader.NextKind()) {
    case ValueKind::Null:
        reader.ReadNull();
        return Value();
    case ValueKind::Bool:
        return Value(reader.ReadBool());
    case ValueKind::Int32:
        return Value(reader.ReadInt32());
    case ValueKind::Int64:
        return Value(reader.ReadInt64());
    case ValueKind::Float:
        return Value(reader.ReadFloat());
    case ValueKind::Double:
        return Value(reader.ReadDouble());
    case ValueKind::String:
        return Value(std::string(reader.ReadString()));
    case ValueKind::Bytes: {
        const auto bytes = reader.ReadBytes();
        // Copied, so that the Value owns its bytes whatever the reader does next.
        return Value(ByteArray(bytes.begin(), bytes.end()));
    }
    case ValueKind::List: {
        ValueList items;
        // BeginList runs once, before the first item, and its count bounds the loop; 0 gives an
        // empty list.
        for (std::uint32_t i = 0, count = reader.BeginList(); i < count; ++i) {
            items.push_back(Walk(reader));
        }
        return Value(std::move(items));
    }
    case ValueKind::Dictionary: {
        ValueDictionary dictionary;
        for (std::uint32_t i = 0, count = reader.BeginDictionary(); i < count; ++i) {
            std::string key(reader.ReadKey());
            // Checked before Set, which replaces the value of a key it already holds: "a" twice
            // would otherwise turn a count of two into one entry, with the repeat unnoticed.
            if (dictionary.Contains(key)) {
                reader.Fail("duplicate dictionary key");
            }
            Value item = Walk(reader);
            dictionary.Set(std::move(key), std::move(item));
        }
        return Value(std::move(dictionary));
    }
    case ValueKind::Table: {
        ValueTable table;
        for (std::uint32_t i = 0, count = reader.BeginTable(); i < count; ++i) {
            Value key = Walk(reader);
            // The kind is part of a key, so Int32 1 and Int64 1 may stand in one table.
            if (table.Contains(key)) {
                reader.Fail("duplicate table key");
            }
            Value item = Walk(reader);
            table.Set(std::move(key), std::move(item));
        }
        return Value(std::move(table));
    }
    case ValueKind::StringSet: {
        StringSet set;
        for (std::uint32_t i = 0, count = reader.BeginStringSet(); i < count; ++i) {
            // Add tells by its result whether the string was new, so one call both tests and
            // stores it.
            if (!set.Add(std::string(reader.ReadString()))) {
                reader.Fail("duplicate string in a set");
            }
        }
        return Value(std::move(set));
    }
    case ValueKind::Vector2:
        return Value(reader.ReadVector2());
    case ValueKind::Vector3:
        return Value(reader.ReadVector3());
    case ValueKind::Vector4:
        return Value(reader.ReadVector4());
    case ValueKind::Quaternion:
        return Value(reader.ReadQuaternion());
    case ValueKind::Color:
        return Value(reader.ReadColor());
    }
    // Walk has no value to return here, so it relies on Fail not coming back, as the duplicate
    // checks above do.
    reader.Fail("unreachable kind");
}

} // namespace Engine::Testing
