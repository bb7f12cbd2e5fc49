/*
 * Registers the MountPoint class and binds its properties to their setter and getter pairs, so a
 * bound write runs the setter's own side effects.
 */
#include "logic/classdb/InstanceBinder.h"
#include "logic/csg/MountPoint.h"
#include "logic/csg/bindings/MountPointScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
void MountPoint::registerClass()
{
    // A repeated call leaves here, before the properties could be bound a second time.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<MountPoint, Instance>("MountPoint", true,
                                                                          &openMountPointScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    const ZEPH::Vector3 zero(0.0f, 0.0f, 0.0f);
    bindProperty<MountPoint>(className, "pos", &MountPoint::setPos, &MountPoint::getPos, std::any(zero));
    bindProperty<MountPoint>(className, "rotation", &MountPoint::setRotation, &MountPoint::getRotation,
                             std::any(zero));
    // The value is wrapped as std::int64_t because std::any matches exact types; a plain 0 would
    // hold an int.
    bindProperty<MountPoint>(className, "mountId", &MountPoint::setMountId, &MountPoint::getMountId,
                             std::any(std::int64_t(0)));
}
}
