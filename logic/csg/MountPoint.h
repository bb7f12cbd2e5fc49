#pragma once

#include "engine/math/Transform.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>
#include <memory>

class btCollisionObject;

namespace QUADRON
{
class BasePart;
class Entity;
class InstanceRigidBody;

// A seat on its parent part: names the mounted entity by instance id and where on the part it
// sits. While mounted the entity's collision object and the part's body do not collide, and the
// tick unmounts an entity that is gone. The client's twin places the entity through the hooks.
class MountPoint : public Instance
{
public:
    MountPoint() = default;
    // Takes the exclusion it made off both objects that still live.
    ~MountPoint() override;

    // Declares the class "MountPoint" (after Instance), its three properties and script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    static MountPoint* castToMountPoint(Instance* instance);

    // Instance's handling first (last when reversed), then the mount point's.
    void notification(std::int32_t code, bool reversed) override;

    // Virtual operations, in the order subclasses know them: the tick of group 0, then the
    // client's hooks, empty here.
    virtual void tick();
    virtual void detachMounted() {}
    virtual void unmountEntity(std::int64_t /*previousId*/) {}
    virtual void updateMountedEntity() {}

    // Ticks while mounted in a scene, renews the collision exclusion, reports a new id and runs
    // the hooks; the same id again renews and runs the hooks without a report.
    void setMountId(std::int64_t id);
    std::int64_t getMountId() const { return m_nMountId; }
    // The translation of the mount transform.
    void setPos(const ZEPH::Vector3& position);
    ZEPH::Vector3 getPos() const { return m_mountTransform.getPosition(); }
    // Euler angles in degrees; the rotation part keeps its scale.
    void setRotation(const ZEPH::Vector3& degrees);
    ZEPH::Vector3 getRotation() const { return m_mountTransform.getRotation(); }
    const ZEPH::Transform& getMountTransform() const { return m_mountTransform; }

    // The body the exclusion is set on now; null when none is.
    const btCollisionObject* getExcludedBody() const;

private:
    // The pair of objects told not to collide. The two pointers are only keys to take off the
    // lists again, never followed: the body is reached through its weak handle and the entity's
    // object through the entity found by id.
    struct Exclusion
    {
        std::weak_ptr<InstanceRigidBody> body;
        const btCollisionObject* bodyKey = nullptr;
        const btCollisionObject* entityKey = nullptr;
    };

    void handleNotification(std::int32_t code);
    void report(const char* name);
    // The mounted entity, when the id names a live one.
    Entity* findEntity(std::int64_t id) const;
    void excludeCollision(std::int64_t id);
    void clearExclusion(std::int64_t id);
    // A weld or rebuild gave the part another body: the exclusion moves to it.
    void followPartBody(Entity& entity, BasePart& part);

    ZEPH::Transform m_mountTransform;
    std::int64_t m_nMountId = 0;
    Exclusion m_exclusion;
};
}
