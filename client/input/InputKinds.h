#pragma once

#include "client/input/InputRecords.h"

#include <cstdint>
#include <initializer_list>

namespace QUADRON
{
// The kinds of input event a handler takes: one bit for each record type and sub-type, so that
// the chain offers an event only to the handlers that take its kind. Each type has 16 bits; the
// last of them stands for every sub-type outside 1 to 14, so an odd event still reaches the
// handlers that take every sub-type of its type.
using InputKinds = std::uint64_t;

inline constexpr InputKinds AllInputKinds = ~InputKinds{0};

namespace InputKind
{
inline constexpr std::int32_t BitsPerType = 16;
inline constexpr std::int32_t OtherSubtype = BitsPerType - 1;

constexpr std::int32_t firstBit(InputType type) { return BitsPerType * (static_cast<std::int32_t>(type) - 1); }

constexpr InputKinds of(InputType type, std::int32_t subtype)
{
    const std::int32_t slot = subtype > 0 && subtype < OtherSubtype ? subtype : OtherSubtype;
    return InputKinds{1} << (firstBit(type) + slot);
}

// The kind follows the record's own type, whatever its type field says: that is the operation
// that offers it.
constexpr InputKinds of(const TouchScreenInput& input) { return of(InputType::TouchScreen, input.subtype); }
constexpr InputKinds of(const KeyboardInput& input) { return of(InputType::Keyboard, input.subtype); }
constexpr InputKinds of(const MouseInput& input) { return of(InputType::Mouse, input.subtype); }

// Every sub-type of the type, the odd ones included.
constexpr InputKinds allOf(InputType type) { return ((InputKinds{1} << BitsPerType) - 1) << firstBit(type); }

constexpr InputKinds some(InputType type, std::initializer_list<std::int32_t> subtypes)
{
    InputKinds kinds = 0;
    for (const std::int32_t subtype : subtypes)
        kinds |= of(type, subtype);
    return kinds;
}
constexpr InputKinds touch(std::initializer_list<std::int32_t> subtypes) { return some(InputType::TouchScreen, subtypes); }
constexpr InputKinds mouse(std::initializer_list<std::int32_t> subtypes) { return some(InputType::Mouse, subtypes); }
}

// The fingers a handler moves, by their record in the engine's touch manager: one bit for each
// record type from 0 to 5, one for a finger without a record and one for a record of any other
// type, so that the chain offers a touch move only to the handlers that move one of its fingers.
using FingerKinds = std::uint8_t;

inline constexpr FingerKinds AllFingerKinds = 0xFF;

namespace FingerKind
{
inline constexpr std::int32_t RecordTypes = 6;
inline constexpr FingerKinds Unrecorded = FingerKinds{1} << RecordTypes;
inline constexpr FingerKinds OtherRecord = FingerKinds{1} << (RecordTypes + 1);

constexpr FingerKinds ofRecordType(std::int32_t type)
{
    return type >= 0 && type < RecordTypes ? static_cast<FingerKinds>(FingerKinds{1} << type) : OtherRecord;
}
}
}
