#pragma once

#include "engine/math/Transform.h"
#include "logic/instance/InstanceType.h"
#include "logic/world/MoveBase.h"

class btRigidBody;

namespace QUADRON
{
// The controller of "moveNodeMode" 1: it moves the entity by the velocity of the entity's rigid
// body, steps up low obstacles itself and lets gravity act while the entity falls. After each
// physics step the physics world writes the body's pose back through setMovePosition.
class DynamicPlayerMove : public MoveBase
{
public:
    DynamicPlayerMove() = default;
    ~DynamicPlayerMove() override = default;

    // Declares the class "DynamicPlayerMove" under "MoveBase" once, with its creator.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;


    void tick() override;
    // Only from the ground; "jumpSpeed" is the height of the jump under the body's gravity.
    bool jump(float x, float z) override;
    // moveInput is not used.
    void tryMove(const ZEPH::Vector3& moveDir, const ZEPH::Vector3& moveInput) override;
    // The body's velocity: velocity x 20 when perTick. A zero velocity after a zero one leaves a
    // resting body asleep. A vector that is not finite (or the unset marker) is refused.
    virtual void setMoveVelocity(const ZEPH::Vector3& velocity, bool perTick);

    // Displaces entity and body without any collision test.
    void move(const ZEPH::Vector3& displacement);
    // Up by "stepHeight", along the displacement, back down; position and body are put back
    // when the raised move is blocked.
    bool tryStepUp(const ZEPH::Vector3& displacement);
    void moveJumping();
    void moveFalling();
    void updateEntityUnderfoot();
    // The entity takes the pose's rotation and position and keeps its own scale.
    void setMovePosition(const ZEPH::Transform& transform);
    ZEPH::Vector3 getMoveVelocity() const;

    const ZEPH::Vector3& getVelocity() const { return m_velocity; }
    const ZEPH::Vector3& getAppliedVelocity() const { return m_appliedVelocity; }

protected:
    btRigidBody* body() const;
    // Refuses, with a message naming the operation, what would throw the body out of the world.
    static bool isUsableVector(const ZEPH::Vector3& vector, const char* operation);

    // x and z: the horizontal move of one tick; y: the rising speed of a jump.
    ZEPH::Vector3 m_velocity{0.0f, 0.0f, 0.0f};
    // What setMoveVelocity last gave the body for the controller's own velocity.
    ZEPH::Vector3 m_appliedVelocity{0.0f, 0.0f, 0.0f};

private:
    ZEPH::Vector3 calcMoveVelocity(const ZEPH::Vector3& moveDir) const;
};
}
