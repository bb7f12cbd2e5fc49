#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <stdexcept>

namespace ZEPH
{
class DataStream;

// Exact little-endian reads of the skeleton and animation streams. A read or skip that cannot
// deliver every byte, or that starts at or past the end, throws std::runtime_error: the stream
// reader's caller catches it and drops whatever was made so far.
class AnimStreamReader
{
public:
    explicit AnimStreamReader(DataStream& stream) : m_stream(stream) {}

    std::uint64_t left() const;
    void read(void* target, std::uint64_t count);
    void skip(std::uint64_t count);
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32();
    // f32 x, y, z.
    Vector3 vector3();
    // f32 w, x, y, z.
    Quaternion quaternion();
    // A count of records of at least recordBytes each must fit into what is left; checked in
    // 64 bits before anything is made of them.
    void requireRecords(std::uint64_t count, std::uint64_t recordBytes) const;
    // A length-prefixed name: at most 260 bytes are read (the rest skipped), the name is the
    // first 259 of them at most, ending earlier at a zero byte.
    String name();

private:
    DataStream& m_stream;
};
}
