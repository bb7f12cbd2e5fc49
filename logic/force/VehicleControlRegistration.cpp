/*
 * Declares the vehicle as an instance class under Instance, hands over the function that opens its
 * script class, and then ties each property name to a setter and getter pair. The names passed
 * here are the keys under which the values are set from outside the class, so a renamed property
 * would no longer match data that uses the old name.
 */
#include "logic/classdb/InstanceBinder.h"
#include "logic/force/VehicleControl.h"
#include "logic/force/bindings/VehicleControlScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
void VehicleControl::registerLuaClass()
{
    // A false answer ends the call, so a repeated registration never binds the properties a second
    // time.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<VehicleControl, Instance>("VehicleControl", true,
                                                                              &openVehicleControlScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    // The declared defaults are the zero values' texts, as saved files know them.
    using INSTANCE_BINDER::bindProperty;
    using V = VehicleControl;
    bindProperty<V>(className, "engineAcc", &V::setEngineAcc, &V::getEngineAcc);
    bindProperty<V>(className, "speedMax", &V::setSpeedMax, &V::getSpeedMax);
    // Kept negative: updateMovement negates it, so the default -30 slows the car by 30 * 0.05 =
    // 1.5 per tick.
    bindProperty<V>(className, "brakeDec", &V::setBrakeDec, &V::getBrakeDec);
    // Signed too, as the target speed along the car's own z axis in reverse.
    bindProperty<V>(className, "brakeSpeedMax", &V::setBrakeSpeedMax, &V::getBrakeSpeedMax);
    bindProperty<V>(className, "steerMaxAnglePer", &V::setSteerMaxAnglePer, &V::getSteerMaxAnglePer);
    bindProperty<V>(className, "steerAnglePerAcc", &V::setSteerAnglePerAcc, &V::getSteerAnglePerAcc);
    bindProperty<V>(className, "steerVaildStart", &V::setSteerVaildStart, &V::getSteerVaildStart);
    bindProperty<V>(className, "steerVaildEnd", &V::setSteerVaildEnd, &V::getSteerVaildEnd);
    bindProperty<V>(className, "engineVaildStart", &V::setEngineVaildStart, &V::getEngineVaildStart);
    bindProperty<V>(className, "wheelRelPos", &V::setWheelRelPos, &V::getWheelRelPos);
    bindProperty<V>(className, "groundDis", &V::setGroundDis, &V::getGroundDis);
    bindProperty<V>(className, "suspensionTravel", &V::setSuspensionTravel, &V::getSuspensionTravel);
    bindProperty<V>(className, "dampingRatio", &V::setDampingRatio, &V::getDampingRatio);
    bindProperty<V>(className, "allowMaxYNormal", &V::setAllowMaxYNormal, &V::getAllowMaxYNormal);
    bindProperty<V>(className, "needMulPartSize", &V::setNeedMulPartSize, &V::getNeedMulPartSize);
    bindProperty<V>(className, "enableSuspension", &V::setEnableSuspension, &V::getEnableSuspension);
    bindProperty<V>(className, "enableMove", &V::setEnableMove, &V::getEnableMove);
    bindProperty<V>(className, "collisionFilterGroup", &V::setCollisionFilterGroup, &V::getCollisionFilterGroup);
    // The default -1 has every bit set, so the mask itself excludes no collision group.
    bindProperty<V>(className, "collisionFilterMask", &V::setCollisionFilterMask, &V::getCollisionFilterMask);
}
}
