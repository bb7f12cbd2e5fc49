#pragma once

#include <concepts>
#include <climits>
#include <cstdint>
#include <type_traits>

namespace LUA_REGISTER
{
// The values a script may pass for an enumeration. Scripts pass plain numbers, and a number
// outside an enumeration's values is undefined once converted (for an enumeration without a
// fixed type) or reaches a switch that lists only the named ones; so every enumeration that is
// read from scripts says which values it takes, by specialising ScriptEnumRange next to its
// bindings:
//
//   template <> struct ScriptEnumRange<CEGUI::AspectMode> : ScriptEnumSpan<CEGUI::AM_IGNORE, CEGUI::AM_EXPAND> {};
//
// An enumeration without one does not compile where a script value is read as it. Where a value
// cannot be refused (a field read by hand, a script callback's result) the range's fallback is
// read instead.
template <typename T>
struct ScriptEnumRange;

// Every value from First to Last; First is the fallback.
template <auto First, auto Last>
    requires(std::is_enum_v<decltype(First)> && std::is_same_v<decltype(First), decltype(Last)>)
struct ScriptEnumSpan
{
    using Enum = decltype(First);
    static constexpr Enum fallback = First;
    static constexpr bool contains(std::int64_t value)
    {
        return value >= static_cast<std::int64_t>(First) && value <= static_cast<std::int64_t>(Last);
    }
};

// Exactly the values listed (flags, numbered gaps); the first is the fallback.
template <auto First, auto... Rest>
    requires(std::is_enum_v<decltype(First)> && (std::is_same_v<decltype(First), decltype(Rest)> && ...))
struct ScriptEnumValues
{
    using Enum = decltype(First);
    static constexpr Enum fallback = First;
    static constexpr bool contains(std::int64_t value)
    {
        return value == static_cast<std::int64_t>(First) || ((value == static_cast<std::int64_t>(Rest)) || ...);
    }
};

// Any 32-bit value, 0 the fallback: an enumeration that only stands for a number truncated
// toward zero, where the callee checks the number itself.
template <typename T>
    requires(std::is_enum_v<T>)
struct ScriptEnumInt32
{
    static constexpr T fallback = T{};
    static constexpr bool contains(std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }
};

template <typename T>
concept DeclaredScriptEnum = requires(std::int64_t value) {
    { ScriptEnumRange<T>::contains(value) } -> std::same_as<bool>;
    { ScriptEnumRange<T>::fallback } -> std::convertible_to<T>;
};
}
