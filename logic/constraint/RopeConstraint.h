#pragma once

#include "logic/constraint/ConstraintBase.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
// Keeps the pivots at most length apart: slack the parts move freely, taut a distance row pulls
// them back. Both bodies are kept awake from the build on. radius and color serve the drawing.
class RopeConstraint : public ConstraintBase
{
public:
    RopeConstraint() = default;

    // Declares the class "RopeConstraint" with its three properties, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    bool addConstrain() override;

    // The distance between the two world ends now; 0 without both parts.
    float getSuitableLength() const;
    float getLength() const { return m_length; }
    void setLength(float length);
    float getRadius() const { return m_radius; }
    void setRadius(float radius);

private:
    void buildRope();

    float m_length = 0.0f;
    float m_radius = 0.02f;
};
}
