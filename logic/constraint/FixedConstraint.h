#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "logic/constraint/ConstraintBase.h"
#include "logic/instance/InstanceType.h"

class btFixedConstraint;

namespace QUADRON
{
// Holds two parts in the pose they had when it was built. Between two colliding parts it
// merges them into one body; otherwise a Bullet fixed constraint between their bodies holds
// them. RotateQuaternion and offsetPos are the master's pose in the slave's frame, for tools:
// the weld never reads them.
class FixedConstraint : public ConstraintBase
{
public:
    FixedConstraint() = default;

    // Declares the class "FixedConstraint" with its two properties, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    void calcAndUpdateParams() override;
    bool addConstrain() override;
    // The base's removal, then one split of merged parts.
    void delConstrain() override;

    bool isFixed() const override { return true; }
    bool isMergedWeld() const override { return m_joinedByMerge; }
    bool isWeldRemoved() const { return m_isRemoved; }
    btFixedConstraint* getBulletConstraint() const;

    void setOffsetPos(const ZEPH::Vector3& offset);
    const ZEPH::Vector3& getOffsetPos() const { return m_offsetPos; }
    void setRotateQuaternion(const ZEPH::Quaternion& rotation);
    const ZEPH::Quaternion& getRotateQuaternion() const { return m_rotateQuaternion; }

private:
    void addConstrainVersion1();

    ZEPH::Quaternion m_rotateQuaternion{1.0f, 0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_offsetPos{0.0f, 0.0f, 0.0f};
    bool m_isRemoved = false;
    bool m_joinedByMerge = false;
};
}
