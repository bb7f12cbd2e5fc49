#pragma once

#include "logic/constraint/ConstraintBase.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
// Lets the slave part move along one line only, the line through the master's end and the
// slave's end, without turning; the distance of the ends along it is held between lowerLimit
// and upperLimit + 0.1 (world units). The limits wait for the next build.
class SliderConstraint : public ConstraintBase
{
public:
    SliderConstraint() = default;

    // Declares the class "SliderConstraint" with its two properties, once per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    bool addConstrain() override;
    void buildSlider();

    // The present distance of the two ends, the parts' scale left out; 0 without both parts.
    float getSuitableLength() const;
    void setUpperLimit(float limit);
    float getUpperLimit() const { return m_upperLimit; }
    void setLowerLimit(float limit);
    float getLowerLimit() const { return m_lowerLimit; }

private:
    float m_upperLimit = 0.0f;
    float m_lowerLimit = 0.0f;
};
}
