// The kind's controller record is the base's (EffectController.cpp) with no fields of its own; its
// settings are the named attributes, from 0x1000A on: "fps", "startFrame", "tilesX" and "tilesY",
// all uint32 of type code 3.
#include "engine/effect/EffectUVAni.h"

#include "engine/effect/EffectParticle.h"

#include <cmath>

namespace ZEPH
{
namespace
{
const EffectPropertyInfo kUVAniProperties[] = {
    {"controller_uva_tilesx", EPT_UINT},
    {"controller_uva_tilesy", EPT_UINT},
    {"controller_uva_fps", EPT_UINT},
    {"controller_uva_startframe", EPT_UINT},
};

// Frames since the begin time, truncated toward zero and wrapped to 32 bits; a count too large
// for 64 bits (a huge rate) counts as 0.
std::uint32_t framesPlayed(float frames)
{
    constexpr float kLimit = 9.2e18f;
    if (!(frames > -kLimit && frames < kLimit))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(frames));
}
}

EffectUVAni::EffectUVAni() : EffectController(kType, kOrder)
{
    registerAttribute("tilesX", AT_INT, &m_tilesX);
    registerAttribute("tilesY", AT_INT, &m_tilesY);
    registerAttribute("fps", AT_INT, &m_fps);
    registerAttribute("startFrame", AT_INT, &m_startFrame);
}

std::uint32_t* EffectUVAni::property(const String& name)
{
    if (name == "controller_uva_tilesx")
        return &m_tilesX;
    if (name == "controller_uva_tilesy")
        return &m_tilesY;
    if (name == "controller_uva_fps")
        return &m_fps;
    if (name == "controller_uva_startframe")
        return &m_startFrame;
    return nullptr;
}

void EffectUVAni::getPropertyList(StringVector& names) const
{
    EffectController::getPropertyList(names);
    appendPropertyNames(kUVAniProperties, names);
}

bool EffectUVAni::getPropertyType(const String& name, int& type) const
{
    return EffectController::getPropertyType(name, type) || findPropertyType(kUVAniProperties, name, type);
}

bool EffectUVAni::getPropertyValue(const String& name, String& value) const
{
    if (EffectController::getPropertyValue(name, value))
        return true;
    const std::uint32_t* member = const_cast<EffectUVAni*>(this)->property(name);
    if (member == nullptr)
        return false;
    value = StringUtil::ToStringUInt(*member);
    return true;
}

bool EffectUVAni::setPropertyValue(const String& name, const String& value)
{
    if (EffectController::setPropertyValue(name, value))
        return true;
    std::uint32_t* member = property(name);
    if (member == nullptr)
        return false;
    *member = StringUtil::ParseUInt(value);
    return true;
}

void EffectUVAni::applyToParticle(std::int32_t time, EffectParticle* particle, EffectLayer*, EffectSystem*)
{
    if (particle == nullptr || m_tilesX == 0 || m_tilesY == 0)
        return;
    const float seconds = static_cast<float>(std::int64_t(time) - std::int64_t(m_beginTime)) * 0.001f;
    // The tile count in 64 bits: a 32-bit product can wrap to 0.
    const std::uint64_t tiles = std::uint64_t(m_tilesX) * m_tilesY;
    const std::uint32_t frame =
        static_cast<std::uint32_t>((framesPlayed(seconds * static_cast<float>(m_fps)) + m_startFrame) % tiles);
    const std::uint32_t row = frame / m_tilesX;
    const std::uint32_t column = frame % m_tilesX;
    const float ku = 1.0f / static_cast<float>(m_tilesX);
    const float kv = 1.0f / static_cast<float>(m_tilesY);
    float* rectangle = particle->m_fUVFraction;
    rectangle[0] = static_cast<float>(column) * ku;
    rectangle[1] = static_cast<float>(row) * kv;
    rectangle[2] = static_cast<float>(column + 1) * ku;
    rectangle[3] = static_cast<float>(row + 1) * kv;
}
}
