#pragma once

#include "engine/script/ScriptEnumRange.h"

#include <cstdint>

namespace GameClient
{
// A parameter read as a number truncated toward zero to 32 bits, by the rule of enumerations
// (a value beyond 32 bits, NaN included, refuses the call): what an entry takes where the
// member has a plain integer and checks it itself.
enum class TruncatedNumber : std::int32_t
{
};
}

template <>
struct LUA_REGISTER::ScriptEnumRange<GameClient::TruncatedNumber> : LUA_REGISTER::ScriptEnumInt32<GameClient::TruncatedNumber>
{
};
