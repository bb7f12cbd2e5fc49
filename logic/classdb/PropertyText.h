#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <type_traits>

namespace QUADRON
{
// The text forms in which property values travel between peers, scripts and the value cache.
// Reading is scanf-style: components the text does not supply stay 0, except that a
// quaternion starts from the identity. A bool is true only for the exact text "true".
// Unsigned 64-bit values are written as the signed number with the same bits, as peers do.
namespace PropertyText
{
ZEPH::String write(bool value);
ZEPH::String write(std::int32_t value);
ZEPH::String write(float value);
ZEPH::String write(std::int64_t value);
ZEPH::String write(std::uint64_t value);
ZEPH::String write(const ZEPH::String& value);
ZEPH::String write(const ZEPH::Vector2& value);
ZEPH::String write(const ZEPH::Vector3& value);
ZEPH::String write(const ZEPH::Color& value);
ZEPH::String write(const ZEPH::Quaternion& value);

void read(const ZEPH::String& text, bool& value);
void read(const ZEPH::String& text, std::int32_t& value);
void read(const ZEPH::String& text, float& value);
void read(const ZEPH::String& text, std::int64_t& value);
void read(const ZEPH::String& text, std::uint64_t& value);
void read(const ZEPH::String& text, ZEPH::String& value);
void read(const ZEPH::String& text, ZEPH::Vector2& value);
void read(const ZEPH::String& text, ZEPH::Vector3& value);
void read(const ZEPH::String& text, ZEPH::Color& value);
void read(const ZEPH::String& text, ZEPH::Quaternion& value);

// Plain enumerations travel as their integer.
template <typename E>
    requires std::is_enum_v<E>
ZEPH::String write(E value)
{
    return write(static_cast<std::int32_t>(value));
}

template <typename E>
    requires std::is_enum_v<E>
void read(const ZEPH::String& text, E& value)
{
    std::int32_t number = 0;
    read(text, number);
    value = static_cast<E>(number);
}
}

// The type names that descriptors report. An enumeration specialises this with its bare name.
template <typename T>
struct PropertyTypeName;

template <> struct PropertyTypeName<bool> { static constexpr const char* value = "bool"; };
template <> struct PropertyTypeName<std::int32_t> { static constexpr const char* value = "int"; };
template <> struct PropertyTypeName<float> { static constexpr const char* value = "float"; };
template <> struct PropertyTypeName<std::int64_t> { static constexpr const char* value = "int64_t"; };
template <> struct PropertyTypeName<std::uint64_t> { static constexpr const char* value = "uint64_t"; };
template <> struct PropertyTypeName<ZEPH::String> { static constexpr const char* value = "ZEPH::String"; };
template <> struct PropertyTypeName<ZEPH::Vector2> { static constexpr const char* value = "ZEPH::Vector2"; };
template <> struct PropertyTypeName<ZEPH::Vector3> { static constexpr const char* value = "ZEPH::Vector3"; };
template <> struct PropertyTypeName<ZEPH::Color> { static constexpr const char* value = "ZEPH::Color"; };
template <> struct PropertyTypeName<ZEPH::Quaternion> { static constexpr const char* value = "ZEPH::Quaternion"; };
}
