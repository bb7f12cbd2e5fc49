// Property text from editors and scripts, as "name\0value", set on every effect element and
// read back through all four property operations.
#include "engine/effect/EffectController.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Box.h"

#include "fuzz/support/TwoTexts.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
class FuzzedLayer : public ZEPH::EffectLayer
{
public:
    void _updateRenderQueue() override {}
    void mergeBoundingBox(ZEPH::Box&) override {}
};

void exercise(ZEPH::IElement& element, const ZEPH::String& name, const ZEPH::String& value)
{
    int type = 0;
    const bool known = element.getPropertyType(name, type);
    // The force's space is known but answers false when read or written.
    const bool answers = known && name != "controller_f_forcespace";
    if (element.setPropertyValue(name, value) != answers)
        __builtin_trap();
    ZEPH::String text;
    if (element.getPropertyValue(name, text) != answers)
        __builtin_trap();
    ZEPH::StringVector names;
    element.getPropertyList(names);
    for (const ZEPH::String& listed : names)
        element.getPropertyValue(listed, text);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [name, value] = splitAtZero(data, size, "1");
    FuzzedLayer layer;
    ZEPH::EffectKeyFrame keyFrame;
    ZEPH::EffectMaterial material;
    ZEPH::EffectParticleControllerSet set;
    exercise(layer, name, value);
    exercise(keyFrame, name, value);
    exercise(material, name, value);
    exercise(set, name, value);
    layer.addKeyFrame(new ZEPH::EffectKeyFrame());
    keyFrame.copyTo(layer.getKeyFrames().front());
    layer.restart();
    layer.update(33);

    // Each controller kind with the value, run on the layer and on a particle of any age.
    for (std::uint32_t code = 1; code <= 14; ++code)
    {
        std::unique_ptr<ZEPH::EffectController> controller(ZEPH::EffectSystemManager::createController(code));
        exercise(*controller, name, value);
        controller->reset(&layer, &layer);
        for (std::int32_t time : {0, 1, 250, 100000, INT32_MAX, INT32_MIN})
        {
            controller->controlLayer(time, &layer);
            ZEPH::EffectParticle particle;
            particle.m_nAge = time;
            controller->controlParticle(time, &particle, &layer, nullptr);
        }
    }

    // Each particle kind with the value, prepared and played.
    for (std::uint32_t code = 6; code <= 10; ++code)
    {
        std::unique_ptr<ZEPH::EffectLayer> particles(ZEPH::EffectSystemManager::createLayer(code));
        exercise(*particles, name, value);
        particles->addKeyFrame(new ZEPH::EffectKeyFrame());
        particles->prepare();
        particles->restart();
        particles->update(33);
        particles->update(33);
    }

    // Each mesh kind (column, paraboloid, 2D and 3D grid) with the value, prepared, played and
    // bounded, then the value again on the prepared layer and a copy of it.
    for (std::uint32_t code : {4u, 5u, 14u, 15u})
    {
        std::unique_ptr<ZEPH::EffectLayer> mesh(ZEPH::EffectSystemManager::createLayer(code));
        exercise(*mesh, name, value);
        mesh->addKeyFrame(new ZEPH::EffectKeyFrame());
        mesh->prepare();
        mesh->restart();
        mesh->update(33);
        exercise(*mesh, name, value);
        ZEPH::Box box;
        mesh->mergeBoundingBox(box);
        std::unique_ptr<ZEPH::EffectLayer> copy(ZEPH::EffectSystemManager::cloneLayer(mesh.get()));
        copy->prepare();
        copy->mergeBoundingBox(box);
    }

    // Each strip kind (trail, lightning, rope) with the value, prepared and played between two
    // points, the value again on the prepared layer, then played and bounded without a new
    // prepare: counts changed since must not reach past the prepared arrays.
    for (std::uint32_t code : {3u, 12u, 13u})
    {
        std::unique_ptr<ZEPH::EffectLayer> strip(ZEPH::EffectSystemManager::createLayer(code));
        exercise(*strip, name, value);
        strip->addKeyFrame(new ZEPH::EffectKeyFrame());
        strip->prepare();
        strip->restart();
        strip->setBetweenPoints(ZEPH::Vector3(1.0f, 2.0f, 3.0f), ZEPH::Vector3(-1.0f, 0.0f, 0.5f));
        strip->update(33);
        exercise(*strip, name, value);
        strip->update(120);
        ZEPH::Box box;
        strip->mergeBoundingBox(box);
        strip->unprepare();
    }
    return 0;
}
