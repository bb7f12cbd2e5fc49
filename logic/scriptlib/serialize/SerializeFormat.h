#pragma once

#include <cstddef>
#include <cstdint>

// The serialize stream, as packed into block chains, contiguous copies and script strings.
// Every multi-byte field is little-endian.
//
//   total length   int32   bytes of the whole stream, these four included
//   records        ...     one per packed value, back to back
//
// A record starts with a type byte: the low 3 bits the type, the high 5 bits a cookie.
//
//   type 0  nil            cookie 0; nothing follows (also the end mark of a table's pairs)
//   type 1  boolean        cookie 0 false, 1 true; nothing follows
//   type 2  number         cookie 0 integer zero, nothing follows
//                          cookie 1 uint8, 2 uint16, 4 int32, 6 int64: an integer
//                                   (int32 holds 65536..2147483647 and -2147483648..-1)
//                          cookie 8 IEEE 754 double: a float, even when whole
//   type 3  light userdata cookie 0; 8 bytes of address
//   type 4  short string   cookie = length 0..31; the bytes
//   type 5  long string    cookie 2: uint16 length (32..65535), cookie 4: int32 length; the bytes
//   type 6  table          cookie = array size n when 0..30, else 31 followed by an integer
//                          record holding n; then n values (keys 1..n, holes as nil), then
//                          key and value records of every other pair, then a nil end mark
//   type 7  never written
namespace QUADRON::Serialize
{
constexpr std::size_t kBlockSize = 128;
constexpr std::int32_t kLengthSize = 4;
// Values given to a function are at depth 0, a table's contents one deeper.
constexpr int kMaxDepth = 32;
constexpr int kMaxArrayCookie = 30;
constexpr int kLongArrayCookie = 31;

enum Type : std::uint8_t
{
    TypeNil = 0,
    TypeBoolean = 1,
    TypeNumber = 2,
    TypeUserdata = 3,
    TypeShortString = 4,
    TypeLongString = 5,
    TypeTable = 6,
};

enum NumberCookie : std::uint8_t
{
    NumberZero = 0,
    NumberByte = 1,
    NumberWord = 2,
    NumberDword = 4,
    NumberQword = 6,
    NumberReal = 8,
};

constexpr std::uint8_t kMaxShortString = 31;

constexpr std::uint8_t typeByte(unsigned type, unsigned cookie)
{
    return static_cast<std::uint8_t>(type | (cookie << 3));
}

// The number in "Invalid serialize stream %d (line:%d)" that names the failed check.
enum StreamCheck : int
{
    CheckHeader = 440,
    CheckByteInteger = 476,
    CheckWordInteger = 484,
    CheckDwordInteger = 492,
    CheckQwordInteger = 500,
    CheckNumberCookie = 505,
    CheckReal = 516,
    CheckUserdata = 529,
    CheckUserdataFromString = 530,
    CheckTooDeep = 545,
    CheckArraySizeMissing = 549,
    CheckArraySizeType = 554,
    CheckStringBytes = 596,
    CheckWordStringLength = 603,
    CheckLongStringCookie = 610,
    CheckDwordStringLength = 614,
    CheckNegativeStringLength = 615,
    CheckType = 627,
    CheckTableRecord = 638,
};
}
