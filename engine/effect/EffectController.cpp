// A controller's record in an effect file, after its uint32 type code in the key-frame block
// (primitives as in EffectDataReader.cpp):
//   int32   begin time, ms: the controller acts while the record's age is greater
//   int32   end time, ms: the values freeze from here on; -1 never
//   from version 0x1000A, the named attributes:
//   uint32  attribute count A, then A attributes:
//             uint32  name byte count N (at most what is left of the data)
//             N bytes name, no terminator (a zero byte ends it early)
//             uint32  type code: 1 one byte; 2, 3 (int32) and 4 (float32) four bytes;
//                     5 eight bytes; anything else makes the file damaged
//             value   as wide as the type code says, as it lies in memory
//   then    the kind's own fields (each kind's file describes them)
// Writers put the attributes in byte-wise name order. Readers skip, by the stored code's width,
// an attribute they do not know or whose stored code is not the registered one.
#include "engine/effect/EffectController.h"

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectParticle.h"
#include "engine/log/Log.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kVersionWithAttributes = 0x1000A;

const EffectPropertyInfo kControllerProperties[] = {
    {"controller_begintime", EPT_INT},
    {"controller_endtime", EPT_INT},
};

bool isAttributeType(std::uint32_t type)
{
    return type >= EffectController::AT_BYTE && type <= EffectController::AT_WIDE;
}

// The value's width in bytes; type is valid.
std::size_t attributeWidth(std::uint32_t type)
{
    switch (type)
    {
    case EffectController::AT_BYTE: return 1;
    case EffectController::AT_WIDE: return 8;
    default: return 4;
    }
}

String readAttributeName(EffectDataReader& reader)
{
    const std::uint32_t length = reader.readUInt32();
    if (length > reader.bytesLeft())
        throw EffectDataDamaged();
    String name(length, '\0');
    if (length != 0)
        reader.readBytes(name.data(), length);
    name.resize(std::strlen(name.c_str()));
    return name;
}
}

void EffectController::getPropertyList(StringVector& names) const
{
    appendPropertyNames(kControllerProperties, names);
}

bool EffectController::getPropertyType(const String& name, int& type) const
{
    return findPropertyType(kControllerProperties, name, type);
}

bool EffectController::getPropertyValue(const String& name, String& value) const
{
    if (name == "controller_begintime")
        value = StringUtil::ToStringInt(m_beginTime);
    else if (name == "controller_endtime")
        value = StringUtil::ToStringInt(m_endTime);
    else
        return false;
    return true;
}

bool EffectController::setPropertyValue(const String& name, const String& value)
{
    if (name == "controller_begintime")
        m_beginTime = StringUtil::ParseInt(value);
    else if (name == "controller_endtime")
        m_endTime = StringUtil::ParseInt(value);
    else
        return false;
    return true;
}

void EffectController::importData(DataStream& stream, std::uint32_t version)
{
    EffectDataReader reader(stream);
    m_beginTime = reader.readInt32();
    m_endTime = reader.readInt32();
    if (version < kVersionWithAttributes)
        return;
    const std::uint32_t count = reader.readUInt32();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const String name = readAttributeName(reader);
        const std::uint32_t type = reader.readUInt32();
        if (!isAttributeType(type))
            throw EffectDataDamaged();
        const auto entry = m_attributes.find(name);
        void* target = nullptr;
        if (entry == m_attributes.end())
            ZEPH_LOG_ERROR("%s", "the '.effect' is newer than the runtime");
        else if (entry->second.type != type)
            logProcessError("false", __LINE__, "ZEPH::EffectController::importData");
        else
            target = entry->second.value;
        // A value nobody takes is read past, so the rest of the record stays in step.
        unsigned char skipped[8];
        reader.readBytes(target != nullptr ? target : skipped, attributeWidth(type));
    }
}

void EffectController::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectDataWriter writer(stream);
    writer.writeInt32(m_beginTime);
    writer.writeInt32(m_endTime);
    if (version < kVersionWithAttributes)
        return;
    writer.writeUInt32(static_cast<std::uint32_t>(m_attributes.size()));
    for (const auto& [name, entry] : m_attributes)
    {
        writer.writeText(name);
        writer.writeUInt32(entry.type);
        const auto* bytes = static_cast<const std::uint8_t*>(entry.value);
        for (std::size_t b = 0; b < attributeWidth(entry.type); ++b)
            writer.writeUInt8(bytes[b]);
    }
}

void EffectController::controlLayer(std::int32_t time, EffectLayer* layer)
{
    if (layer == nullptr)
        return;
    layer->m_nAge = time;
    if (time > m_beginTime)
        m_bStarted = true;
    if (!m_bStarted)
        return;
    applyToLayer(frozenTime(layer->m_nAge), layer);
}

void EffectController::controlParticle(std::int32_t, EffectParticle* particle, EffectLayer* layer, EffectSystem* effect)
{
    std::int32_t time = 0;
    if (particle != nullptr && passParticleGate(*particle, time))
        applyToParticle(time, particle, layer, effect);
}

void EffectController::controlParticles(EffectParticle* const* particles, std::size_t count, EffectLayer* layer,
                                        EffectSystem* effect)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        if (particles[i] != nullptr)
            controlParticle(particles[i]->m_nAge, particles[i], layer, effect);
    }
}

void EffectController::reset(EffectParticle* record, EffectLayer*)
{
    if (record == nullptr)
        return;
    record->m_nAge = 0;
    record->save();
    m_bStarted = false;
    record->m_bControllersStarted = false;
}

void EffectController::copyAttributesTo(EffectController* target) const
{
    target->m_beginTime = m_beginTime;
    target->m_endTime = m_endTime;
    for (auto& [name, entry] : target->m_attributes)
    {
        const auto source = m_attributes.find(name);
        if (source == m_attributes.end() || source->second.type != entry.type)
            return;
        std::memcpy(entry.value, source->second.value, attributeWidth(entry.type));
    }
}

void EffectController::registerAttribute(const char* name, AttributeType type, void* value)
{
    m_attributes[String(name)] = AttributeEntry{type, value};
}

void EffectController::logProcessError(const char* condition, int line, const char* operation)
{
    ZEPH_LOG_INFO("LOG_PROCESS_ERROR(%s) at line %d in %s\n", condition, line, operation);
}
}
