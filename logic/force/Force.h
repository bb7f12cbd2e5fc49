#pragma once

#include "logic/force/BodyPush.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
// A child of a part that pushes the part's body at every logic tick: a force is pushed at the body's centre of mass, and only a part simulated here starts it ticking.
class Force : public BodyPush
{
public:
    Force();

    // Declares the class "Force" (after Instance), its two properties and script class once.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    ZEPH::Vector3 getForce() const { return vector(); }
    void setForce(const ZEPH::Vector3& force) { storeVector(force); }
    bool isUseRelativeForce() const { return isRelative(); }
    void setUseRelativeForce(bool relative) { storeRelative(relative); }

protected:
    bool ticksUnder(Instance* parent) override;
};
}
