#pragma once

#include "engine/effect/EffectParticle.h"
#include "engine/effect/IElement.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

namespace ZEPH
{
class DataStream;
class EffectLayer;
class EffectSystem;

// A behaviour that writes one record's value for a given time, a closed function of the time
// since its begin time: the caller restores the record first, so seeking gives what playing
// gives. The kinds (translation, rotation, colour, scale, renderer controllers ...) derive from
// it. The record in the effect file is described in EffectController.cpp.
class EffectController : public IElement, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // getControllerCategory of the renderer controllers; every other kind answers 1.
    static constexpr int kRendererCategory = 2;
    // Attribute type codes: the value's width in the file.
    enum AttributeType : std::uint32_t
    {
        AT_BYTE = 1,
        AT_WORD = 2,
        AT_INT = 3,
        AT_FLOAT = 4,
        AT_WIDE = 5,
    };
    // A named attribute: its type code and the member of this controller holding its value.
    struct AttributeEntry
    {
        std::uint32_t type;
        void* value;
    };
    using AttributeMap = std::map<String, AttributeEntry, std::less<>, SA<std::pair<const String, AttributeEntry>>>;

    EffectController(std::int32_t type, std::int32_t order) : m_controllerType(type), m_controllerOrder(order) {}
    EffectController(const EffectController&) = delete;
    EffectController& operator=(const EffectController&) = delete;

    std::int32_t getControllerType() const { return m_controllerType; }
    // Controllers of one key frame or set run in ascending order key.
    std::int32_t getControllerOrder() const { return m_controllerOrder; }
    std::int32_t getBeginTime() const { return m_beginTime; }
    std::int32_t getEndTime() const { return m_endTime; }

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;

    // Begin and end times, then from 0x1000A the named attributes. Throws EffectDataEnd on
    // cut-short data and EffectDataDamaged on values no writer makes.
    virtual void importData(DataStream& stream, std::uint32_t version);
    virtual void exportData(DataStream& stream, std::uint32_t version) const;
    // The layer path: time is the key frame's elapsed time in ms.
    virtual void controlLayer(std::int32_t time, EffectLayer* layer);
    virtual void applyToLayer(std::int32_t, EffectLayer*) {}
    // The particle path: the particle's own age is used, not time.
    virtual void controlParticle(std::int32_t time, EffectParticle* particle, EffectLayer* layer, EffectSystem* effect);
    virtual void applyToParticle(std::int32_t, EffectParticle*, EffectLayer*, EffectSystem*) {}
    // The particle path over a run of records, each as controlParticle takes it with its age
    // (null records skipped): one call a controller for the run, so the kinds loop without a
    // dispatch per particle.
    virtual void controlParticles(EffectParticle* const* particles, std::size_t count, EffectLayer* layer,
                                  EffectSystem* effect);
    // Readies the controller, and the record when one is given, for a new run.
    virtual void reset(EffectParticle* record, EffectLayer* layer);
    virtual int getControllerCategory() const { return 1; }
    // Target is a controller of the same kind: the times, then the attributes by name.
    virtual void copyAttributesTo(EffectController* target) const;
    // True for kinds that move the record's position.
    virtual bool affectsPosition() const = 0;

protected:
    // Kinds register their attributes in their constructors; value stays owned by the kind.
    void registerAttribute(const char* name, AttributeType type, void* value);
    // "LOG_PROCESS_ERROR" line of a failed condition in operation.
    static void logProcessError(const char* condition, int line, const char* operation);

    std::int32_t m_beginTime = 0;
    std::int32_t m_endTime = -1;
    std::int32_t m_controllerType;
    std::int32_t m_controllerOrder;
    bool m_bStarted = false;
    AttributeMap m_attributes;

    // The particle gate: false while the particle's age has not passed the begin time. The
    // first controller of a set whose begin time passes takes the particle's colour and scale
    // then as the ones the controllers start from (the flag is the particle's). time is the age
    // limited to the end time.
    bool passParticleGate(EffectParticle& particle, std::int32_t& time) const
    {
        return passParticleGate(particle, m_beginTime, m_endTime, time);
    }
    // The same for given times: a loop over records holds them as values, which the records'
    // stores cannot alias.
    static bool passParticleGate(EffectParticle& particle, std::int32_t begin, std::int32_t end, std::int32_t& time)
    {
        if (particle.m_nAge <= begin)
            return false;
        if (!particle.m_bControllersStarted)
        {
            particle.saveColourAndScale();
            particle.m_bControllersStarted = true;
        }
        time = frozenTime(particle.m_nAge, end);
        return true;
    }
    // The record's age limited to the end time.
    std::int32_t frozenTime(std::int32_t age) const { return frozenTime(age, m_endTime); }
    static std::int32_t frozenTime(std::int32_t age, std::int32_t end) { return end != -1 && age > end ? end : age; }
};
}
