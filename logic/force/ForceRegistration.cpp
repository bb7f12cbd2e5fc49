/*
 * Declares the Force and Torque classes with their properties through one shared template. Each
 * registerLuaClass supplies the names, the function that opens the script class and the accessors,
 * and the template registers the class before it binds the two properties to it.
 */
#include "logic/classdb/InstanceBinder.h"
#include "logic/force/Force.h"
#include "logic/force/Torque.h"
#include "logic/force/bindings/ForceScriptClasses.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
namespace
{
template <typename Push>
void declarePushClass(const char* scriptName, const char* vectorName, const char* relativeName,
                      void (*openScriptClass)(lua_State*), void (Push::*setVector)(const ZEPH::Vector3&),
                      ZEPH::Vector3 (Push::*getVector)() const, void (Push::*setRelative)(bool),
                      bool (Push::*isRelative)() const)
{
    // Properties are bound only when this call did the registering, so a repeated registerLuaClass
    // leaves them alone.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<Push, Instance>(scriptName, true, openScriptClass))
        return;
    const ZEPH::String& className = Push::staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    // The defaults given here, a zero vector and false, equal the initial values of BodyPush's
    // fields and have to change together with them.
    bindProperty<Push>(className, vectorName, setVector, getVector, std::any(ZEPH::Vector3(0.0f, 0.0f, 0.0f)));
    bindProperty<Push>(className, relativeName, setRelative, isRelative, std::any(false));
}
}

void Force::registerLuaClass()
{
    declarePushClass<Force>("Force", "force", "useRelativeForce", &openForceScriptClass, &Force::setForce,
                            &Force::getForce, &Force::setUseRelativeForce, &Force::isUseRelativeForce);
}

void Torque::registerLuaClass()
{
    declarePushClass<Torque>("Torque", "torque", "useRelativeTorque", &openTorqueScriptClass, &Torque::setTorque,
                             &Torque::getTorque, &Torque::setUseRelativeTorque, &Torque::isUseRelativeTorque);
}
}
