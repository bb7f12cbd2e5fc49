#pragma once

#include <cstdint>

namespace QUADRON
{
// The collision group and mask that a script gives a collision body, and what is handed to the
// physics world. Under the new filtering they are the game's own; under the old one they stay
// raw until a script sets one, then both are shifted past the built-in categories of the low
// 12 bits and the mask gains the engine bits of the body's kind.
class ScriptCollisionFilter
{
public:
    // engineBits: added to a shifted mask. maskIsCustom: whether a mask set under the new
    // filtering survives a later group change.
    ScriptCollisionFilter(std::uint32_t engineBits, bool maskIsCustom);

    std::int32_t getGroup() const { return m_nGroup; }
    std::int32_t getMask() const { return m_nMask; }
    void setGroup(std::int32_t group);
    void setMask(std::int32_t mask);
    void setGroupAndMask(std::int32_t group, std::int32_t mask);
    // Group 1 with its mask, raw again, and group changes recompute the mask again.
    void reset();

    std::int32_t effectiveGroup() const;
    std::int32_t effectiveMask() const;

private:
    std::int32_t m_nMask;
    std::int32_t m_nGroup = 1;
    bool m_bUseRawFilter = true;
    bool m_bCustomMask = false;
    std::uint32_t m_nEngineBits;
    bool m_bMaskIsCustom;
};
}
