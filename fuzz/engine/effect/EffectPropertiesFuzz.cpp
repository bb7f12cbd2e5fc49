// Property text from editors and scripts, as "name\0value", set on every effect element and
// read back through all four property operations.
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectParticleControllerSet.h"

#include "fuzz/support/TwoTexts.h"

#include <cstddef>
#include <cstdint>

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
    if (element.setPropertyValue(name, value) != known)
        __builtin_trap();
    ZEPH::String text;
    if (element.getPropertyValue(name, text) != known)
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
    return 0;
}
