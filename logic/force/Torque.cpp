#include "logic/force/Torque.h"

namespace QUADRON
{
Torque::Torque() : BodyPush("torque", "useRelativeTorque", true) { setName("Torque"); }

const ZEPH::StringName& Torque::staticTypeName()
{
    static const ZEPH::StringName s_name("Torque");
    return s_name;
}

const Instance::TypeKeys& Torque::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), Instance::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& Torque::getTypeName() const { return staticTypeName(); }

bool Torque::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool Torque::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || Instance::isA(className);
}

// A torque ticks wherever it is; its ticks push nothing while the parent is no part.
bool Torque::ticksUnder(Instance* /*parent*/) { return true; }
}
