/*
 * Builds the binary form of a camera animation by appending to one string, for tests that read it
 * back. Each writer returns the object itself, so calls chain in file order: the point count, that
 * many points, then the settings.
 */
#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace ZEPH
{
// The bytes of the binary form, written field by field.
class CameraAnimBytes
{
public:
    CameraAnimBytes& u8(std::uint8_t v)
    {
        m_bytes.push_back(char(v));
        return *this;
    }
    CameraAnimBytes& u32(std::uint32_t v)
    {
        // Lowest byte first, whatever the machine's own order: 2 becomes 02 00 00 00.
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    CameraAnimBytes& f32(float v)
    {
        std::uint32_t bits;
        // Copies the bits unchanged, so not-a-number and infinity can be written too.
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    CameraAnimBytes& point(const Vector3& p, float time, float stay, bool pause)
    {
        f32(p.x).f32(p.y).f32(p.z);
        // Two quaternions, w first, both without a turn. A point is 14 floats and one byte, 57
        // bytes in all.
        f32(1).f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0);
        return f32(2.5f).f32(time).f32(stay).u8(pause ? 1 : 0);
    }
    // focus, resetfirst, darktime, darkness, playfadetime, stopfadetime, isstay, lighttime, lightness.
    CameraAnimBytes& settings(bool isStay)
    {
        return u8(1).u8(0).f32(0.25f).f32(0.75f).f32(0.0f).f32(0.0f).u8(isStay ? 1 : 0).f32(0.125f).f32(0.375f);
    }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};
}
