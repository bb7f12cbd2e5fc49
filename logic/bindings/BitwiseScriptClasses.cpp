/*
 * Builds both script classes from one template, so they carry the same six names and differ only
 * in integer width and in what Sr shifts in at the top.
 */
#include "logic/bindings/BitwiseScriptClasses.h"

#include "engine/script/class_def.h"

#include <cstdint>
#include <limits>
#include <type_traits>

namespace QUADRON
{
namespace
{
// The operations on Int's bit patterns; shift counts are taken modulo the width, and Sr copies
// the sign bit in or brings zeros in.
template <typename Int, bool ArithmeticShiftRight>
struct Bitwise
{
    using Bits = std::make_unsigned_t<Int>;
    // Taken from the unsigned type, whose digits count every bit: 32 gives the mask 31, where the
    // signed type's 31 would give 30 and drop odd counts.
    static constexpr std::int32_t CountMask = std::numeric_limits<Bits>::digits - 1;

    static Int And(Int a, Int b) { return a & b; }
    static Int Or(Int a, Int b) { return a | b; }
    static Int Xor(Int a, Int b) { return a ^ b; }
    static Int Not(Int a) { return ~a; }
    // Shifted as unsigned, so bits may move into or past the sign: at 32 bits Sl(1, 31) is
    // -2147483648, and Sl(1, 33) shifts by 33 & 31 = 1 and gives 2.
    static Int Sl(Int a, std::int32_t n) { return static_cast<Int>(static_cast<Bits>(a) << (n & CountMask)); }
    // Sr(-8, 1) is -4 in Bitwise32, but 9223372036854775804 in Bitwise64, where a zero enters at
    // the top.
    static Int Sr(Int a, std::int32_t n)
    {
        if constexpr (ArithmeticShiftRight)
            return a >> (n & CountMask);
        else
            return static_cast<Int>(static_cast<Bits>(a) >> (n & CountMask));
    }
};

using Bitwise32 = Bitwise<std::int32_t, true>;
using Bitwise64 = Bitwise<std::int64_t, false>;

template <typename Bitwise>
void openBitwiseScriptClass(const char* name, lua_State* L)
{
    LUA_REGISTER::class_def<Bitwise>(name, L)
        .template staticFunction<&Bitwise::And>("And")
        .template staticFunction<&Bitwise::Or>("Or")
        .template staticFunction<&Bitwise::Xor>("Xor")
        .template staticFunction<&Bitwise::Not>("Not")
        .template staticFunction<&Bitwise::Sl>("Sl")
        .template staticFunction<&Bitwise::Sr>("Sr");
}
}

void openBitwise32ScriptClass(lua_State* L) { openBitwiseScriptClass<Bitwise32>("Bitwise32", L); }
void openBitwise64ScriptClass(lua_State* L) { openBitwiseScriptClass<Bitwise64>("Bitwise64", L); }
}
