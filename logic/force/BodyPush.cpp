/*
 * Keeps one record in the scene's PushList in step with its instance. Notifications add the record
 * on entering a scene and take it out on leaving, a parent change replaces its part, and the
 * setters copy new values into it, so PushList::runTick can work from records alone. m_nPushIndex
 * ties the two together: -1 means unlisted, and PushList rewrites it when it moves a record.
 */
#include "logic/force/BodyPush.h"

#include "engine/log/Log.h"
#include "logic/constraint/OrderedCompare.h"
#include "logic/force/PushList.h"
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/world/BasePart.h"
#include "logic/world/ObjectVectorRules.h"

namespace QUADRON
{
BodyPush::BodyPush(const char* vectorProperty, const char* relativeProperty, bool torque)
    : m_vectorProperty(vectorProperty), m_relativeProperty(relativeProperty), m_bTorque(torque)
{
}

BodyPush::~BodyPush() { listOut(); }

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
        // The scene is entered before the parent change is told (11).
        m_pPart = BasePart::fromInstance(getParent());
        // m_pPart must be set before this, because listIn copies it into the new record.
        if (isInScene() && ticksUnder(getParent()))
            listIn();
        break;
    case 2:
        listOut();
        break;
    case 11:
    case 13:
        // The parent is set (11) or about to be taken away (13): the only times the part changes.
        m_pPart = BasePart::fromInstance(code == 11 ? getParent() : nullptr);
        if (PushList* list = pushList())
        {
            PushList::Push& push = list->at(m_nPushIndex);
            push.part = m_pPart;
            // Makes the next runTick look up the body again; otherwise it could go on pushing the
            // body of the former part.
            push.bodyKept = false;
        }
        break;
    default:
        break;
    }
}

void BodyPush::listIn()
{
    // A second record would overwrite the index of the first, which could then no longer be
    // removed.
    if (m_nPushIndex != -1)
        return;
    PushList::Push push;
    push.owner = this;
    push.part = m_pPart;
    push.vector = toBullet(m_vector);
    push.torque = m_bTorque;
    push.relative = m_bRelative;
    m_nPushIndex = PushList::of(*getScene()).add(push);
}

void BodyPush::listOut()
{
    // Removal may move another push: taking record 0 out of three puts record 2 at 0 and sets its
    // owner's index to 0.
    if (PushList* list = pushList())
        list->remove(m_nPushIndex);
    m_nPushIndex = -1;
}

PushList* BodyPush::pushList() const
{
    if (m_nPushIndex == -1 || getScene() == nullptr)
        return nullptr;
    return PushList::find(*getScene());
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
    // An unlisted push only stores the value; listIn converts and copies it later.
    if (PushList* list = pushList())
        list->at(m_nPushIndex).vector = toBullet(value);
    report(m_vectorProperty);
}

void BodyPush::storeRelative(bool relative)
{
    if (relative == m_bRelative)
        return;
    m_bRelative = relative;
    if (PushList* list = pushList())
        list->at(m_nPushIndex).relative = relative;
    report(m_relativeProperty);
}

void BodyPush::report(const char* name)
{
    const ZEPH::String property(name);
    markPropertyChanged(property);
    notifyPropertyChanged(property, ZEPH::String());
}
}
