#pragma once

#include "engine/math/Vector3.h"
#include "logic/instance/Instance.h"

#include <cstdint>

namespace QUADRON
{
class BasePart;
class PushList;

// What a force and a torque share: a vector in world or part axes that pushes the parent
// part's body at every tick of group 0 while the instance is in a scene. The pushes are listed
// in the scene's push list, which the scene runs at the start of group 0; the parent part is
// looked up when the parent changes, never at a tick.
class BodyPush : public Instance
{
public:
    ~BodyPush() override;

    // Instance's handling first (last when reversed), then the push's.
    void notification(std::int32_t code, bool reversed) override;
    // Whether the scene's push list holds the push.
    bool isPushing() const { return m_nPushIndex != -1; }

protected:
    // Names of the two properties that a change marks and notifies; a torque pushes with
    // applyTorque, a force with applyForce at the centre of mass.
    BodyPush(const char* vectorProperty, const char* relativeProperty, bool torque);

    const ZEPH::Vector3& vector() const { return m_vector; }
    bool isRelative() const { return m_bRelative; }
    // A vector that is not finite or is the largest-float marker is refused and logged.
    void storeVector(const ZEPH::Vector3& value);
    void storeRelative(bool relative);

    // Whether the instance pushes once it entered a scene under parent.
    virtual bool ticksUnder(Instance* parent) = 0;

private:
    friend class PushList; // tells the push where its record moved
    void handleNotification(std::int32_t code);
    void report(const char* name);
    void listIn();
    void listOut();
    void movedInPushList(std::int32_t index) { m_nPushIndex = index; }
    // The scene's list while the push is listed, else null.
    PushList* pushList() const;

    const char* m_vectorProperty;
    const char* m_relativeProperty;
    ZEPH::Vector3 m_vector{0.0f, 0.0f, 0.0f};
    bool m_bRelative = false;
    bool m_bTorque;
    // The parent while it is a part, refreshed whenever the parent changes: it is as alive as
    // the parent pointer itself.
    BasePart* m_pPart = nullptr;
    std::int32_t m_nPushIndex = -1;
};
}
