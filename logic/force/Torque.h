#pragma once

#include "logic/force/BodyPush.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
// A child of a part that pushes the part's body at every logic tick: a torque turns the body, and ticks under any parent.
class Torque : public BodyPush
{
public:
    Torque();

    // Declares the class "Torque" (after Instance), its two properties and script class once.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    ZEPH::Vector3 getTorque() const { return vector(); }
    void setTorque(const ZEPH::Vector3& torque) { storeVector(torque); }
    bool isUseRelativeTorque() const { return isRelative(); }
    void setUseRelativeTorque(bool relative) { storeRelative(relative); }

protected:
    bool ticksUnder(Instance* parent) override;
};
}
