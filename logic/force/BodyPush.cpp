#include "logic/force/BodyPush.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/constraint/OrderedCompare.h"
#include "logic/world/BasePart.h"
#include "logic/world/ObjectVectorRules.h"

namespace QUADRON
{
BodyPush::BodyPush(const char* vectorProperty, const char* relativeProperty)
    : m_vectorProperty(vectorProperty), m_relativeProperty(relativeProperty)
{
}

void BodyPush::notification(std::int32_t code, bool reversed)
{
    if (reversed)
        handleNotification(code);
    Instance::notification(code, reversed);
    if (!reversed)
        handleNotification(code);
}

void BodyPush::handleNotification(std::int32_t code)
{
    switch (code)
    {
    case 1:
        if (isInScene() && ticksUnder(getParent()))
            enableTick(0);
        break;
    case 2:
        if (isInScene())
            disableTick(0);
        break;
    case TickNotificationBase:
    {
        ZEPH_PROFILE_NAMED("QUADRON::BodyPush::tick");
        BasePart* part = BasePart::fromInstance(getParent());
        if (part == nullptr)
            return;
        // The world rotation is taken after orthonormalisation, so the part's scale never turns it.
        push(*part, m_bRelative ? part->getWorldQuaternion() * m_vector : m_vector);
        break;
    }
    default:
        break;
    }
}

void BodyPush::storeVector(const ZEPH::Vector3& value)
{
    if (!isUsableVector(value))
    {
        ZEPH_LOG_ERROR("%s: refused a vector that is not finite, keeping the old one", m_vectorProperty);
        return;
    }
    if (!differs(value, m_vector))
        return;
    m_vector = value;
    report(m_vectorProperty);
}

void BodyPush::storeRelative(bool relative)
{
    if (relative == m_bRelative)
        return;
    m_bRelative = relative;
    report(m_relativeProperty);
}

void BodyPush::report(const char* name)
{
    const ZEPH::String property(name);
    markPropertyChanged(property);
    notifyPropertyChanged(property, ZEPH::String());
}
}
