#include "logic/part/BasePart.h"

#include "logic/instance/InstanceRegistrar.h"

#include <btBulletCollisionCommon.h>

namespace QUADRON
{
namespace
{
std::int64_t g_nLocalOwnerId = 0;
}

BasePart::BasePart() = default;

BasePart::~BasePart() = default;

void BasePart::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    MovableNode::registerClass();
    // Abstract: only the part kinds are created by name.
    INSTANCE_BINDER::registerInstanceCreator<BasePart>(staticTypeName().str(), MovableNode::staticTypeName().str(),
                                                       "BasePart", false, nullptr);
}

const ZEPH::StringName& BasePart::staticTypeName()
{
    static const ZEPH::StringName s_name("BasePart");
    return s_name;
}

const Instance::TypeKeys& BasePart::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), MovableNode::getTypeKeys());
    return s_keys;
}

BasePart* BasePart::fromInstance(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<BasePart*>(instance);
}

const ZEPH::StringName& BasePart::getTypeName() const { return staticTypeName(); }

bool BasePart::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool BasePart::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || MovableNode::isA(className);
}

std::int64_t BasePart::getLocalOwnerId() { return g_nLocalOwnerId; }

void BasePart::setLocalOwnerId(std::int64_t id) { g_nLocalOwnerId = id; }

BasePart* BasePart::findJoinRoot()
{
    BasePart* part = this;
    while (part->m_pJoinParent != nullptr && part->m_pJoinParent != part)
        part = part->m_pJoinParent;
    return part;
}

bool BasePart::isSimulatedLocally()
{
    const std::int64_t owner = findJoinRoot()->m_nNetworkOwner;
    return owner == NoOwner || owner == g_nLocalOwnerId;
}

btCollisionObject* BasePart::getCollider() { return findJoinRoot()->m_pBody.get(); }

void BasePart::setWorldTransformFromPhysics(const ZEPH::Transform& bodyTransform)
{
    ZEPH::Transform placed = bodyTransform;
    placed.setScale(getScale());
    setWorldTransform(placed, true, true, false);
}

void BasePart::processContactManifold(btPersistentManifold&, BasePart*) {}

bool BasePart::breakWeldsByImpulse(btPersistentManifold&, BasePart*) { return false; }
}
