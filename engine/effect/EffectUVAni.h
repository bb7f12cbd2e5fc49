#pragma once

#include "engine/effect/EffectController.h"

namespace ZEPH
{
// A sprite-sheet animation on the particles of a particle layer: from a particle's age it picks
// the tile of a tiles-across x tiles-down texture grid the particle shows, along u first, and
// loops. Its settings are named attributes (in the file from 0x1000A on).
class EffectUVAni : public EffectController
{
public:
    static constexpr std::int32_t kType = 13;
    static constexpr std::int32_t kOrder = 13;

    EffectUVAni();

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;
    void applyToParticle(std::int32_t time, EffectParticle* particle, EffectLayer* layer, EffectSystem* effect) override;
    bool affectsPosition() const override { return false; }

    std::uint32_t m_tilesX = 1;
    std::uint32_t m_tilesY = 1;
    std::uint32_t m_fps = 24;
    std::uint32_t m_startFrame = 0;

private:
    std::uint32_t* property(const String& name);
};
}
