#pragma once

#include "engine/effect/EffectLayerParticles.h"

namespace ZEPH
{
// The five emitter kinds: each only places a new particle (and, in some modes, turns it) after
// the particle layer's common set-up, in the layer's own frame.

class EffectLayerParticlesPoint : public EffectLayerParticles
{
public:
    static constexpr std::int32_t kType = 6;
    EffectLayerParticlesPoint() : EffectLayerParticles(kType) {}
    void initParticle(EffectParticle& particle) override;
};

// An emitter with half-extents of its shape, stored after the particle block and exposed as a
// vector property under Kind::kAreaName.
template <typename Kind>
class EffectAreaEmitter : public EffectLayerParticles
{
public:
    void getPropertyList(StringVector& names) const override
    {
        EffectLayerParticles::getPropertyList(names);
        names.emplace_back(Kind::kAreaName);
    }
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;
    void importData(DataStream& stream, std::uint32_t version) override;
    void exportData(DataStream& stream, std::uint32_t version) const override;
    void copyAttributesTo(EffectParticle* target) const override;

    Vector3 m_vArea{1.0f, 1.0f, 1.0f};

protected:
    EffectAreaEmitter() : EffectLayerParticles(Kind::kType) {}
};

class EffectLayerParticlesCube : public EffectAreaEmitter<EffectLayerParticlesCube>
{
public:
    static constexpr std::int32_t kType = 7;
    static constexpr const char* kAreaName = "layer_cp_area";
    void initParticle(EffectParticle& particle) override;
    // Surface particles emitted by every cube layer of the process so far; the next takes the X,
    // Y or Z face pair as this is 0, 1 or 2 modulo 3.
    static std::uint32_t getFaceCounter();
};

class EffectLayerParticlesSphere : public EffectAreaEmitter<EffectLayerParticlesSphere>
{
public:
    static constexpr std::int32_t kType = 8;
    static constexpr const char* kAreaName = "layer_sp_area";
    void initParticle(EffectParticle& particle) override;
};

class EffectLayerParticlesCylinder : public EffectAreaEmitter<EffectLayerParticlesCylinder>
{
public:
    static constexpr std::int32_t kType = 9;
    static constexpr const char* kAreaName = "layer_lp_area";
    void initParticle(EffectParticle& particle) override;
};

class EffectLayerParticlesCurve : public EffectLayerParticles
{
public:
    static constexpr std::int32_t kType = 10;
    EffectLayerParticlesCurve() : EffectLayerParticles(kType) {}
    void initParticle(EffectParticle& particle) override;
};

extern template class EffectAreaEmitter<EffectLayerParticlesCube>;
extern template class EffectAreaEmitter<EffectLayerParticlesSphere>;
extern template class EffectAreaEmitter<EffectLayerParticlesCylinder>;
}
