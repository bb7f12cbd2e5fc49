/*
 * Appends values to one growing byte string and hands that string out as a fixture. Numbers wider
 * than a byte pass through u32, which fixes the byte order, and everything ends in raw, the one
 * place that appends. Each writer returns the object, so the order of a chain is the order of the
 * bytes.
 */
#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <cstring>
#include <string>

// Builds effect data field by field, little-endian, for the readers to read: the tests' own
// account of the layout, independent of the engine's writers.
class EffectBytes
{
public:
    EffectBytes& u8(std::uint8_t value) { return raw(&value, 1); }
    EffectBytes& u32(std::uint32_t value)
    {
        // Shifting gives the same bytes on any host: 0x10002 becomes 02 00 01 00.
        const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
        return raw(bytes, 4);
    }
    EffectBytes& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    EffectBytes& f32(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return u32(bits);
    }
    EffectBytes& floats(std::initializer_list<float> values)
    {
        for (float value : values)
            f32(value);
        return *this;
    }
    EffectBytes& vec3(const ZEPH::Vector3& v) { return floats({v.x, v.y, v.z}); }
    // A byte count, then the bytes.
    EffectBytes& text(const std::string& value)
    {
        u32(static_cast<std::uint32_t>(value.size()));
        return raw(value.data(), value.size());
    }
    EffectBytes& bytes(const std::string& value) { return raw(value.data(), value.size()); }

    // The reference dies with the object, so use or copy it within the statement when the builder
    // is a temporary.
    const std::string& str() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    EffectBytes& raw(const void* data, std::size_t count)
    {
        m_bytes.append(static_cast<const char*>(data), count);
        return *this;
    }

    std::string m_bytes;
};
