#pragma once

#include "engine/effect/EffectFieldTable.h"
#include "engine/effect/EffectLayer.h"

namespace ZEPH
{
// A layer kind whose own state is plain fields listed in Kind::kFields: its properties, its file
// block and its copy come from that table, after the base's. The kinds start facing +Z.
template <typename Kind>
class EffectFieldLayer : public EffectLayer
{
public:
    void getPropertyList(StringVector& names) const override
    {
        EffectLayer::getPropertyList(names);
        appendFieldNames(Kind::kFields, names);
    }
    bool getPropertyType(const String& name, int& type) const override
    {
        return EffectLayer::getPropertyType(name, type) || findFieldType(Kind::kFields, name, type);
    }
    bool getPropertyValue(const String& name, String& value) const override
    {
        return EffectLayer::getPropertyValue(name, value) || getFieldText(Kind::kFields, kind(), name, value);
    }
    bool setPropertyValue(const String& name, const String& value) override
    {
        return EffectLayer::setPropertyValue(name, value) ||
               setFieldText(Kind::kFields, static_cast<Kind&>(*this), name, value);
    }
    void importData(DataStream& stream, std::uint32_t version) override
    {
        EffectLayer::importData(stream, version);
        readFields(Kind::kFields, static_cast<Kind&>(*this), stream, version);
    }
    void exportData(DataStream& stream, std::uint32_t version) const override
    {
        EffectLayer::exportData(stream, version);
        writeFields(Kind::kFields, kind(), stream, version);
    }
    void copyAttributesTo(EffectParticle* target) const override
    {
        EffectLayer::copyAttributesTo(target);
        copyFields(Kind::kFields, kind(), *static_cast<Kind*>(target));
    }

protected:
    explicit EffectFieldLayer(std::int32_t type)
    {
        m_nType = type;
        m_vDirection = Vector3::UNIT_Z;
        m_vSavedDirection = Vector3::UNIT_Z;
    }

    explicit EffectFieldLayer(CopyOf from) : EffectLayer(from) {}
    // The kind's CopyOf construction ends with it, once its own members are built.
    void copyFieldsOf(const EffectLayer& source)
    {
        copyFields(Kind::kFields, static_cast<const Kind&>(source), static_cast<Kind&>(*this));
    }

private:
    const Kind& kind() const { return static_cast<const Kind&>(*this); }
};
}
