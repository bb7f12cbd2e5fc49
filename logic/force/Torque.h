#pragma once

#include "logic/force/BodyPush.h"

namespace QUADRON
{
// A child of a part that pushes the part's body at every logic tick: a torque turns the body, and ticks under any parent.
class Torque : public BodyPush
{
public:
    Torque();

    // Declares the class "Torque" (after Instance), its two properties and script class once.
    static void registerLuaClass();
    static const ZEPH::StringName& staticTypeName();
    static const TypeKeys& getTypeKeys();

    const ZEPH::StringName& getTypeName() const override;
    bool isKindOf(const ZEPH::StringName& key) const override;
    bool isA(const ZEPH::String& className) const override;

    ZEPH::Vector3 getTorque() const { return vector(); }
    void setTorque(const ZEPH::Vector3& torque) { storeVector(torque); }
    bool isUseRelativeTorque() const { return isRelative(); }
    void setUseRelativeTorque(bool relative) { storeRelative(relative); }

protected:
    bool ticksUnder(Instance* parent) override;
};
}
