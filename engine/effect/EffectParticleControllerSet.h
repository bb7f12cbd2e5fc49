#pragma once

#include "engine/effect/EffectKeyFrame.h"

#include <cstddef>

namespace ZEPH
{
class EffectParticle;
class EffectSystem;

// The controllers a particle layer runs on each of its particles. It is stored as a key-frame
// block but has no properties and no timeline of its own.
class EffectParticleControllerSet : public EffectKeyFrame
{
public:
    void getPropertyList(StringVector&) const override {}
    bool getPropertyType(const String&, int&) const override { return false; }
    bool getPropertyValue(const String&, String&) const override { return false; }
    bool setPropertyValue(const String&, const String&) override { return false; }

    // Only the controllers and the spline points.
    void copyTo(EffectKeyFrame* target) const override { copyControllersAndSplineTo(target); }
    // A plain key frame holding copies of the controllers and spline points.
    EffectKeyFrame* copyAt(void* place) const override;

    virtual void resetControllers();
    // Every controller in list order, with the particle's age.
    virtual void controlParticle(EffectParticle* particle, EffectLayer* layer, EffectSystem* effect);
    // The same for each of count particles: each controller in list order runs on the whole run
    // (a controller reads only the particle it writes, so the order across particles is free).
    virtual void controlParticles(EffectParticle* const* particles, std::size_t count, EffectLayer* layer,
                                  EffectSystem* effect);
    // The first renderer controller, or null.
    virtual EffectController* getRendererController() const;
};
}
