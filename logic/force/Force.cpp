#include "logic/force/Force.h"

#include "logic/world/BasePart.h"

namespace QUADRON
{
Force::Force() : BodyPush("force", "useRelativeForce", false) { setName("Force"); }

const ZEPH::StringName& Force::staticTypeName()
{
    static const ZEPH::StringName s_name("Force");
    return s_name;
}

const Instance::TypeKeys& Force::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), Instance::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& Force::getTypeName() const { return staticTypeName(); }

bool Force::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool Force::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || Instance::isA(className);
}

// Checked once, on entering the scene: a part that changes hands later keeps its force here.
bool Force::ticksUnder(Instance* parent)
{
    BasePart* part = BasePart::fromInstance(parent);
    return part != nullptr && part->isSimulatedLocally();
}
}
