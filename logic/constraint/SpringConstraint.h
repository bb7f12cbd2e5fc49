#pragma once

#include "logic/constraint/ConstraintBase.h"
#include "logic/instance/InstanceType.h"

#include <LinearMath/btVector3.h>

#include <memory>

class btBoxShape;
class btRigidBody;

namespace QUADRON
{
class ConstraintHost;

// A damped spring toward a rest distance, length, between the pivots. Direct (fixedJustify) it
// is one Bullet hinge-2 between the parts' bodies sprung along their line, the parts kept from
// turning and within 1 across the line; linked, two small intermediate bodies carry a spring
// along the world vertical and each part hangs on one by a point joint at its pivot. radius,
// thickness, coil and color serve the drawing only.
class SpringConstraint : public ConstraintBase
{
public:
    SpringConstraint();

    // Declares the class "SpringConstraint" with its eight properties, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    bool addConstrain() override;
    // The base's removal, then the parts may collide again if this spring kept them apart.
    void delConstrain() override;

    // The distance between the two world ends now; 0 without both parts.
    float getSuitableLength() const;
    float getLength() const { return m_length; }
    void setLength(float length);
    float getStiffness() const { return m_stiffness; }
    void setStiffness(float stiffness);
    float getDamping() const { return m_damping; }
    void setDamping(float damping);
    float getRadius() const { return m_radius; }
    void setRadius(float radius);
    float getThickness() const { return m_thickness; }
    void setThickness(float thickness);
    float getCoil() const { return m_coil; }
    void setCoil(float coil);
    bool isFixedJustify() const { return m_fixedJustify; }
    void setFixedJustify(bool fixedJustify);

private:
    void buildFixedSpring();
    void buildLinkedSpring();
    // A box body of the spring's own in the physics world, with no contact response.
    btRigidBody* addIntermediateBody(float mass, const btVector3& position);
    void joinToIntermediate(ConstraintHost& part, btRigidBody& intermediate, const ZEPH::Vector3& localPos,
                            const ZEPH::Vector3& worldEnd);
    void ignoreCollisions(ConstraintHost& p, ConstraintHost& q, bool ignore);

    float m_length = 0.0f;
    float m_stiffness = 1.0f;
    float m_damping = 0.01f;
    float m_radius = 0.25f;
    float m_thickness = 0.02f;
    float m_coil = 5.0f;
    bool m_fixedJustify = true;
    // The parts whose bodies the linked build told to ignore each other, by instance id.
    std::int64_t m_ignoringPartIds[2] = {0, 0};
    // Shared with the intermediate bodies, which hold it until they have left the world.
    std::shared_ptr<btBoxShape> m_boxShape;
};
}
