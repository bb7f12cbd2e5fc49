#include "logic/world/DynamicPlayerMove.h"

#include "engine/log/Log.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/Entity.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/bindings/MoveNodeScriptClasses.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace QUADRON
{
namespace
{
// A logic tick is 50 ms: a per-tick velocity times this is the body's velocity per second.
constexpr float TicksPerSecond = 20.0f;
// What a rising speed loses each tick under gravity.
constexpr float RiseDecay = 0.9f;

// A component that is not a number counts as no input.
float inputComponent(float value) { return std::isnan(value) ? 0.0f : value; }

bool hasHorizontalInput(const ZEPH::Vector3& moveDir)
{
    return inputComponent(moveDir.x) != 0.0f || inputComponent(moveDir.z) != 0.0f;
}

bool holdsAnything(const ContactTestResult& underfoot) { return underfoot.target.getKind() != TestTarget::Nothing; }
}

void DynamicPlayerMove::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<DynamicPlayerMove, MoveBase>("DynamicPlayerMove", true,
                                                                            &openDynamicPlayerMoveScriptClass);
}

QUADRON_DEFINE_INSTANCE_TYPE(DynamicPlayerMove, MoveBase, "DynamicPlayerMove")

btRigidBody* DynamicPlayerMove::body() const { return m_pEntity != nullptr ? m_pEntity->getRigidBody() : nullptr; }

bool DynamicPlayerMove::isUsableVector(const ZEPH::Vector3& v, const char* operation)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!std::isfinite(v[axis]) || std::fabs(v[axis]) == FLT_MAX)
        {
            ZEPH_LOG_ERROR("DynamicPlayerMove::%s refused the vector %f,%f,%f", operation, v.x, v.y, v.z);
            return false;
        }
    }
    return true;
}

void DynamicPlayerMove::tick() { tryMove(m_moveDir, m_moveInput); }

ZEPH::Vector3 DynamicPlayerMove::calcMoveVelocity(const ZEPH::Vector3& moveDir) const
{
    const Entity& entity = *m_pEntity;
    const float speed = std::max(0.0f, entity.getSpeed());
    ZEPH::Vector3 out(m_velocity.x, 0.0f, m_velocity.z);
    const float base = entity.onGround ? 0.0f : m_velocity.y;
    float rise = m_velocity.y;
    if (hasHorizontalInput(moveDir))
    {
        const float length = moveDir.length();
        const ZEPH::Vector3 direction = static_cast<double>(length) > 1e-8 ? moveDir / length : moveDir;
        out.x = direction.x * speed;
        out.z = direction.z * speed;
        rise = direction.y * speed;
    }
    // The vertical part of the wish takes its share of the speed from the horizontal move.
    const float length = std::sqrt(out.x * out.x + rise * rise + out.z * out.z);
    if (length > speed)
    {
        out.x *= speed / length;
        out.z *= speed / length;
    }
    float vy = m_velocity.y;
    const btRigidBody* rigidBody = body();
    const float gravity = rigidBody != nullptr ? rigidBody->getGravity().y() : 0.0f;
    const bool floats = entity.forceSwimMode || entity.flyMode != 0.0f || entity.prop.flyModulus != 0.0f;
    if (!(gravity >= 0.0f) && !floats)
        vy = base - RiseDecay;
    out.y = vy > -RiseDecay ? vy : 0.0f;
    return out;
}

void DynamicPlayerMove::tryMove(const ZEPH::Vector3& moveDir, const ZEPH::Vector3& /*moveInput*/)
{
    if (m_pEntity == nullptr || body() == nullptr)
        return;
    Entity& entity = *m_pEntity;
    entity.isMoving = false;
    entity.isFalling = false;
    m_velocity = calcMoveVelocity(moveDir);
    if (!(m_velocity.y <= 0.0f))
    {
        entity.onGround = false;
        moveJumping();
        return;
    }
    if (!entity.onGround)
    {
        entity.isFalling = true;
        moveFalling();
        return;
    }
    const SweepResult hit = entity.sweep(m_velocity, ZEPH::Vector3::ZERO);
    if (hit.targetKind > TestTarget::Nothing)
    {
        const ZEPH::Vector3 reached = m_velocity * hit.moveRatio;
        move(reached);
        if (tryStepUp(m_velocity * (1.0f - hit.moveRatio)))
            m_velocity = ZEPH::Vector3::ZERO;
        else
            move(-reached);
    }
    setMoveVelocity(m_velocity, true);
    entity.updateCollidableUnderfoot();
    entity.onGround = holdsAnything(entity.collidableUnderfoot);
    entity.isMoving = hasHorizontalInput(moveDir);
    if (!entity.isMoving)
        m_velocity = ZEPH::Vector3::ZERO;
}

void DynamicPlayerMove::moveJumping()
{
    btRigidBody* rigidBody = body();
    if (rigidBody == nullptr)
        return;
    const btVector3 before = rigidBody->getWorldTransform().getOrigin();
    setMoveVelocity(fromBullet(rigidBody->getLinearVelocity()) + m_velocity, false);
    m_pEntity->collidableUnderfoot = ContactTestResult();
    m_pEntity->isMoving = rigidBody->getWorldTransform().getOrigin() != before;
}

void DynamicPlayerMove::moveFalling()
{
    if (m_pEntity == nullptr)
        return;
    m_pEntity->updateCollidableUnderfoot();
    m_pEntity->onGround = holdsAnything(m_pEntity->collidableUnderfoot);
    // The body keeps its own velocity and falls under gravity.
    m_velocity = ZEPH::Vector3::ZERO;
}

void DynamicPlayerMove::setMoveVelocity(const ZEPH::Vector3& velocity, bool perTick)
{
    btRigidBody* rigidBody = body();
    if (rigidBody == nullptr || !isUsableVector(velocity, "setMoveVelocity"))
        return;
    if (m_appliedVelocity == ZEPH::Vector3::ZERO && velocity == ZEPH::Vector3::ZERO)
        return;
    const ZEPH::Vector3 applied = perTick ? velocity * TicksPerSecond : velocity;
    rigidBody->setLinearVelocity(toBullet(applied));
    rigidBody->activate(false);
    if (velocity == m_velocity)
        m_appliedVelocity = applied;
}

void DynamicPlayerMove::move(const ZEPH::Vector3& displacement)
{
    btRigidBody* rigidBody = body();
    if (rigidBody == nullptr || !isUsableVector(displacement, "move"))
        return;
    // The object's move carries its collider along.
    m_pEntity->move(displacement);
    rigidBody->activate(false);
}

bool DynamicPlayerMove::tryStepUp(const ZEPH::Vector3& displacement)
{
    if (m_pEntity == nullptr || !isUsableVector(displacement, "tryStepUp"))
        return false;
    Entity& entity = *m_pEntity;
    btRigidBody* rigidBody = body();
    const ZEPH::Vector3 savedPosition = entity.getPosition();
    const btTransform savedBody = rigidBody != nullptr ? rigidBody->getWorldTransform() : btTransform::getIdentity();
    const float stepHeight = entity.config->stepHeight;
    entity.moveUntilCollide(ZEPH::Vector3(0.0f, stepHeight, 0.0f));
    if (!entity.sweep(displacement, ZEPH::Vector3::ZERO).collided)
    {
        move(displacement);
        entity.moveUntilCollide(ZEPH::Vector3(0.0f, -stepHeight, 0.0f));
        return true;
    }
    entity.setPosition(savedPosition);
    if (rigidBody != nullptr)
        rigidBody->setWorldTransform(savedBody);
    return false;
}

bool DynamicPlayerMove::jump(float x, float z)
{
    if (m_pEntity == nullptr)
        return false;
    Entity& entity = *m_pEntity;
    const float height = entity.prop.jumpSpeed;
    if (!(height > 0.0f) || !entity.config->canJump || !entity.canMove() || !entity.onGround)
        return false;
    const btRigidBody* rigidBody = body();
    const float gravity = rigidBody != nullptr ? rigidBody->getGravity().y() : 0.0f;
    // Under an upward (or no) gravity there is no rise to reach the height with.
    const float rise = std::sqrt(gravity * -2.0f * height);
    if (!std::isfinite(rise))
        return false;
    m_velocity = ZEPH::Vector3(x, rise, z);
    entity.onGround = false;
    return true;
}

void DynamicPlayerMove::updateEntityUnderfoot()
{
    if (m_pEntity != nullptr)
        m_pEntity->updateCollidableUnderfoot();
}

void DynamicPlayerMove::setMovePosition(const ZEPH::Transform& transform)
{
    if (m_pEntity == nullptr)
        return;
    // The rotation of the pose (a mirrored basis turned proper first), at the entity's scale.
    ZEPH::Matrix3 basis = m_pEntity->getWorldTransform().basis;
    basis.setRotationQuaternion(transform.basis.getRotationQuaternion());
    m_pEntity->setWorldTransform(ZEPH::Transform(basis, transform.origin), true, true, false);
    m_pEntity->markAabbDirty();
}

ZEPH::Vector3 DynamicPlayerMove::getMoveVelocity() const
{
    const btRigidBody* rigidBody = body();
    return rigidBody != nullptr ? fromBullet(rigidBody->getLinearVelocity()) : ZEPH::Vector3::ZERO;
}
}
