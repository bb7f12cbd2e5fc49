/*
 * Registers the abstract type MoveBase under Instance and answers type queries about it. Its key
 * list is derived from Instance's, and isKindOf searches that list, while isA compares class names
 * and then asks Instance.
 */
#include "logic/object/MoveBase.h"

#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
void MoveBase::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before the work, so a repeated call returns at once; Instance is registered first
    // because MoveBase names it as its parent.
    s_registered = true;
    Instance::registerClass();
    // Creatable by its binding though abstract: the registrar says so once, and only the kinds
    // get creators.
    INSTANCE_BINDER::registerInstanceCreator<MoveBase>(staticTypeName().str(), Instance::staticTypeName().str(),
                                                       "MoveBase", true, nullptr);
}

const ZEPH::StringName& MoveBase::staticTypeName()
{
    static const ZEPH::StringName s_name("MoveBase");
    return s_name;
}

const Instance::TypeKeys& MoveBase::getTypeKeys()
{
    // Built on the first call and then shared, so Instance's keys are fetched when needed and not
    // during static initialization.
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), Instance::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& MoveBase::getTypeName() const { return staticTypeName(); }

bool MoveBase::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool MoveBase::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || Instance::isA(className);
}
}
