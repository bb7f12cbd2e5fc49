#pragma once

#include "engine/memory/String.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The actor editor's JSON read-outs: compact, keys in a fixed order, floats widened to double.
namespace Editor::json
{
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A double in the shortest text that reads back as it, with ".0" on whole numbers (0.15f widened
// is 0.15000000596046448, 1 is 1.0); a value with no JSON form is null, never a key without a
// value. The writer's own Double is not always the shortest.
inline void writeDouble(JsonWriter& writer, double wide)
{
    if (!std::isfinite(wide))
    {
        writer.Null();
        return;
    }
    char text[32];
    std::size_t size = 0;
    // Whole numbers, the most common values, written directly; any other value's shortest text
    // holds a "." or an exponent already.
    if (wide == std::trunc(wide) && std::fabs(wide) < 1e15)
    {
        const auto [end, error] = std::to_chars(text, text + sizeof(text), static_cast<long long>(wide));
        size = static_cast<std::size_t>(end - text);
        if (std::signbit(wide) && wide == 0.0)
        {
            text[0] = '-';
            text[1] = '0';
            size = 2;
        }
        text[size++] = '.';
        text[size++] = '0';
    }
    else
    {
        const auto [end, error] = std::to_chars(text, text + sizeof(text), wide);
        size = static_cast<std::size_t>(end - text);
    }
    writer.RawValue(text, size, rapidjson::kNumberType);
}

inline void writeFloat(JsonWriter& writer, float value) { writeDouble(writer, static_cast<double>(value)); }

// Keys are literals: their lengths are known.
template <std::size_t N>
void writeKey(JsonWriter& writer, const char (&key)[N])
{
    writer.Key(key, N - 1);
}

inline void writeString(JsonWriter& writer, const ZEPH::String& text)
{
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

template <std::size_t N>
void writeText(JsonWriter& writer, const char (&key)[N], const ZEPH::String& text)
{
    writeKey(writer, key);
    writeString(writer, text);
}

template <std::size_t N>
void writeNumber(JsonWriter& writer, const char (&key)[N], float value)
{
    writeKey(writer, key);
    writeFloat(writer, value);
}

// A millisecond count as unsigned seconds: 200 is 0.2, -1 is 4294967.295.
template <std::size_t N>
void writeSeconds(JsonWriter& writer, const char (&key)[N], std::int32_t milliseconds)
{
    writeKey(writer, key);
    writeDouble(writer, static_cast<double>(static_cast<std::uint32_t>(milliseconds)) * 0.001);
}

template <std::size_t N>
void writeInteger(JsonWriter& writer, const char (&key)[N], std::int32_t value)
{
    writeKey(writer, key);
    writer.Int(value);
}

template <std::size_t N>
void writeFlag(JsonWriter& writer, const char (&key)[N], bool value)
{
    writeKey(writer, key);
    writer.Bool(value);
}

template <std::size_t N>
void writeArray(JsonWriter& writer, const char (&key)[N], std::initializer_list<float> values)
{
    writeKey(writer, key);
    writer.StartArray();
    for (float value : values)
        writeFloat(writer, value);
    writer.EndArray();
}

// The braces around what the lookup writes; "{}" when it finds nothing.
template <typename Lookup>
ZEPH::String readProperties(Lookup&& lookup)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    if (!lookup(writer))
        return "{}";
    writer.EndObject();
    return ZEPH::String(buffer.GetString(), buffer.GetSize());
}
}
