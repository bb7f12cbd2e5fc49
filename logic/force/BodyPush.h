#pragma once

#include "engine/math/Vector3.h"
#include "logic/instance/Instance.h"

namespace QUADRON
{
class BasePart;

// What a force and a torque share: a vector in world or part axes that pushes the parent
// part's body at every tick of group 0 while the instance is in a scene. The part is looked up
// at each tick, never kept.
class BodyPush : public Instance
{
public:
    // Instance's handling first (last when reversed), then the push's.
    void notification(std::int32_t code, bool reversed) override;

protected:
    // Names of the two properties that a change marks and notifies.
    BodyPush(const char* vectorProperty, const char* relativeProperty);

    const ZEPH::Vector3& vector() const { return m_vector; }
    bool isRelative() const { return m_bRelative; }
    // A vector that is not finite or is the largest-float marker is refused and logged.
    void storeVector(const ZEPH::Vector3& value);
    void storeRelative(bool relative);

    // Whether the instance ticks once it entered a scene under parent.
    virtual bool ticksUnder(Instance* parent) = 0;
    virtual void push(BasePart& part, const ZEPH::Vector3& worldVector) = 0;

private:
    void handleNotification(std::int32_t code);
    void report(const char* name);

    const char* m_vectorProperty;
    const char* m_relativeProperty;
    ZEPH::Vector3 m_vector{0.0f, 0.0f, 0.0f};
    bool m_bRelative = false;
};
}
