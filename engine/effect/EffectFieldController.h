#pragma once

#include "engine/effect/EffectController.h"
#include "engine/effect/EffectFieldTable.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectParticle.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZEPH
{
// A controller kind whose own state is plain fields listed in Kind::kFields (after the base's
// record in the file, and as properties after the base's), and whose effect is the same on a
// layer's own record and on a particle: Kind::apply(time, record).
template <typename Kind>
class EffectFieldController : public EffectController
{
public:
    void getPropertyList(StringVector& names) const override
    {
        EffectController::getPropertyList(names);
        appendFieldNames(Kind::kFields, names);
    }
    bool getPropertyType(const String& name, int& type) const override
    {
        return EffectController::getPropertyType(name, type) || findFieldType(Kind::kFields, name, type);
    }
    bool getPropertyValue(const String& name, String& value) const override
    {
        return EffectController::getPropertyValue(name, value) || getFieldText(Kind::kFields, kind(), name, value);
    }
    bool setPropertyValue(const String& name, const String& value) override
    {
        return EffectController::setPropertyValue(name, value) ||
               setFieldText(Kind::kFields, static_cast<Kind&>(*this), name, value);
    }
    void importData(DataStream& stream, std::uint32_t version) override
    {
        EffectController::importData(stream, version);
        readFields(Kind::kFields, static_cast<Kind&>(*this), stream, version);
    }
    void exportData(DataStream& stream, std::uint32_t version) const override
    {
        EffectController::exportData(stream, version);
        writeFields(Kind::kFields, kind(), stream, version);
    }
    void copyAttributesTo(EffectController* target) const override
    {
        EffectController::copyAttributesTo(target);
        copyFields(Kind::kFields, kind(), *static_cast<Kind*>(target));
    }
    // These three are defined out of the class and the kinds declare their instantiation
    // extern, so only the kind's own file instantiates them: Kind::apply is defined there,
    // inline, and folded into them.
    void applyToLayer(std::int32_t time, EffectLayer* layer) override;
    void applyToParticle(std::int32_t time, EffectParticle* particle, EffectLayer*, EffectSystem*) override;
    // The gate and the kind's own applyToParticle in one call: it runs for every live particle
    // of every playing effect.
    void controlParticle(std::int32_t, EffectParticle* particle, EffectLayer* layer, EffectSystem* effect) override;
    void controlParticles(EffectParticle* const* particles, std::size_t count, EffectLayer* layer,
                          EffectSystem* effect) override;

protected:
    EffectFieldController() : EffectController(Kind::kType, Kind::kOrder) {}

    // Seconds since the begin time.
    float secondsSinceBegin(std::int32_t time) const { return secondsSince(time, m_beginTime); }
    float millisecondsSinceBegin(std::int32_t time) const { return millisecondsSince(time, m_beginTime); }
    static float secondsSince(std::int32_t time, std::int32_t begin) { return millisecondsSince(time, begin) * 0.001f; }
    static float millisecondsSince(std::int32_t time, std::int32_t begin)
    {
        return static_cast<float>(std::int64_t(time) - std::int64_t(begin));
    }

    // The gate on each particle, then apply(time, particle) on those it lets through.
    template <typename Apply>
    void gateEach(EffectParticle* const* particles, std::size_t count, Apply&& apply) const
    {
        const std::int32_t begin = this->m_beginTime;
        const std::int32_t end = this->m_endTime;
        for (std::size_t i = 0; i < count; ++i)
        {
            std::int32_t time = 0;
            EffectParticle* particle = particles[i];
            if (particle != nullptr && EffectController::passParticleGate(*particle, begin, end, time))
                apply(time, *particle);
        }
    }

private:
    const Kind& kind() const { return static_cast<const Kind&>(*this); }
};

template <typename Kind>
void EffectFieldController<Kind>::applyToLayer(std::int32_t time, EffectLayer* layer)
{
    if (layer != nullptr)
        static_cast<Kind&>(*this).apply(time, *layer);
}

template <typename Kind>
void EffectFieldController<Kind>::applyToParticle(std::int32_t time, EffectParticle* particle, EffectLayer*,
                                                  EffectSystem*)
{
    if (particle != nullptr)
        static_cast<Kind&>(*this).apply(time, *particle);
}

template <typename Kind>
void EffectFieldController<Kind>::controlParticle(std::int32_t, EffectParticle* particle, EffectLayer* layer,
                                                  EffectSystem* effect)
{
    std::int32_t time = 0;
    if (particle != nullptr && this->passParticleGate(*particle, time))
        static_cast<Kind&>(*this).Kind::applyToParticle(time, particle, layer, effect);
}

template <typename Kind>
void EffectFieldController<Kind>::controlParticles(EffectParticle* const* particles, std::size_t count,
                                                   EffectLayer* layer, EffectSystem* effect)
{
    Kind& self = static_cast<Kind&>(*this);
    if constexpr (requires { self.particleRun(); })
    {
        // The kind's values for a run of records, taken once (see gateEach).
        const auto run = self.particleRun();
        gateEach(particles, count, [&](std::int32_t time, EffectParticle& particle) { run.apply(time, particle); });
    }
    else
        gateEach(particles, count, [&](std::int32_t time, EffectParticle& particle)
                 { self.Kind::applyToParticle(time, &particle, layer, effect); });
}

// A colour channel kept within [0, 1]; a NaN becomes 0.
inline float clampChannel(float channel)
{
    channel = channel > 1.0f ? 1.0f : channel;
    return channel >= 0.0f ? channel : 0.0f;
}

// clampChannel on each channel. With SSE the four at once: the compiler branches on every
// channel of the plain form, and the particle colours cross the bounds unpredictably.
inline Color clampedColour(float r, float g, float b, float a)
{
#if defined(__SSE2__)
    // min(1, c) keeps a NaN as clampChannel's first step does; the mask of c >= 0 then clears
    // a NaN and a negative to +0 and keeps -0, as its second step does.
    __m128 c = _mm_min_ps(_mm_set1_ps(1.0f), _mm_setr_ps(r, g, b, a));
    c = _mm_and_ps(c, _mm_cmpge_ps(c, _mm_setzero_ps()));
    Color out;
    _mm_storeu_ps(&out.r, c);
    return out;
#else
    return Color(clampChannel(r), clampChannel(g), clampChannel(b), clampChannel(a));
#endif
}
}
