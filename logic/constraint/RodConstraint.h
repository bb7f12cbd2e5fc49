#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "logic/constraint/ConstraintBase.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
// Holds the slave's pivot at length from the master's. Rigid (fixedJustify) it locks all six
// degrees of freedom in the pose of the build; swinging, a distance row keeps the pivots length
// apart both ways and leaves both parts free to turn. radius and color serve the drawing only.
class RodConstraint : public ConstraintBase
{
public:
    RodConstraint() = default;

    // Declares the class "RodConstraint" with its four properties, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    // The pivots' distance, the offset along their line and the relative rotation, now.
    void calcAndUpdateParams() override;
    bool addConstrain() override;

    // The pivot distance of the last calcAndUpdateParams, 0 before the first.
    float getSuitableLength() const { return m_suitableLength; }
    float getLength() const { return m_length; }
    void setLength(float length);
    bool isFixedJustify() const { return m_fixedJustify; }
    void setFixedJustify(bool fixedJustify);
    float getRadius() const { return m_radius; }
    void setRadius(float radius);
    // The slave pivot's offset from the master pivot at length, in the slave's axes.
    const ZEPH::Vector3& getOffset() const { return m_offset; }
    // The master's world rotation relative to the slave's.
    const ZEPH::Quaternion& getRelativeRotation() const { return m_relativeRotation; }

private:
    void buildFixedRod();
    void buildDistanceRod();

    float m_radius = 0.1f;
    float m_length = 0.0f;
    float m_suitableLength = 0.0f;
    ZEPH::Vector3 m_offset{0.0f, 0.0f, 0.0f};
    bool m_fixedJustify = true;
    ZEPH::Quaternion m_relativeRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
}
