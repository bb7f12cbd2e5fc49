/*
 * Keeps a script's group and mask and works out the values handed on to physics. The setters store
 * the numbers unshifted, and the shift is applied only when an effective value is read. The world
 * setting is asked on each call, so it picks the branch in setters and readers alike.
 */
#include "logic/collisionbody/ScriptCollisionFilter.h"

#include "engine/config/WorldConfig.h"
#include "logic/physics/CollisionFilter.h"

namespace QUADRON
{
namespace
{
constexpr int ScriptCategoryShift = 12;

bool usesNewFiltering() { return ZEPH::WorldConfig::get().useNewCollisionFiltering; }

// On 32-bit values: bits moved past bit 31 are lost.
std::int32_t shifted(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << ScriptCategoryShift);
}
}

ScriptCollisionFilter::ScriptCollisionFilter(std::uint32_t engineBits, bool maskIsCustom)
    : m_nMask(CollisionFilter::maskOfGroup(1))
    , m_nEngineBits(engineBits)
    , m_bMaskIsCustom(maskIsCustom)
{
}

// Under the old filtering the mask stays as it was; under the new one it follows the group unless
// a custom mask is in force.
void ScriptCollisionFilter::setGroup(std::int32_t group)
{
    m_nGroup = group;
    if (!usesNewFiltering())
        m_bUseRawFilter = false;
    else if (!m_bCustomMask)
        m_nMask = CollisionFilter::maskOfGroup(group);
}

void ScriptCollisionFilter::setMask(std::int32_t mask)
{
    // Under the new filtering with m_bMaskIsCustom false, the mask lasts only until the next
    // setGroup recomputes it.
    if (usesNewFiltering() && m_bMaskIsCustom)
        m_bCustomMask = true;
    else
        m_bUseRawFilter = false;
    m_nMask = mask;
}

void ScriptCollisionFilter::setGroupAndMask(std::int32_t group, std::int32_t mask)
{
    if (usesNewFiltering())
        m_bCustomMask = true;
    else
        m_bUseRawFilter = false;
    m_nGroup = group;
    m_nMask = mask;
}

void ScriptCollisionFilter::reset()
{
    if (usesNewFiltering())
        m_bCustomMask = false;
    else
        m_bUseRawFilter = true;
    m_nGroup = 1;
    m_nMask = CollisionFilter::maskOfGroup(1);
}

std::int32_t ScriptCollisionFilter::effectiveGroup() const
{
    return usesNewFiltering() || m_bUseRawFilter ? m_nGroup : shifted(m_nGroup);
}

std::int32_t ScriptCollisionFilter::effectiveMask() const
{
    if (usesNewFiltering() || m_bUseRawFilter)
        return m_nMask;
    // Mask 3 with engine bits 1 gives 3 << 12 | 1 = 12289.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(shifted(m_nMask)) | m_nEngineBits);
}
}
