/*
 * Provides a reference simulation in stock Bullet against which the project's physics world can be
 * compared. It takes gravity and solver settings from the given world once, at construction, then
 * receives copies of bodies and constraints built on those copies. Calling tick on both worlds the
 * same number of times keeps them at the same simulated time. Two small helpers convert between
 * body frames and world space for the measurements.
 */
#pragma once

#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace ConstraintTest
{
// A plain Bullet world with our world's gravity and solver settings, stepped as our logic tick
// steps, holding copies of our bodies. Tests and benchmarks measure ours against it.
struct PlainBulletWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Built from pointers to the four members above, so it has to stay declared after them. It is
    // then also destroyed before them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTypedConstraint*> constraints;
    // Constraints the world owns, for those who make them on the heap.
    std::vector<std::unique_ptr<btTypedConstraint>> owned;

    explicit PlainBulletWorld(btDiscreteDynamicsWorld& ours)
    {
        world.setGravity(ours.getGravity());
        world.getSolverInfo() = ours.getSolverInfo();
    }

    ~PlainBulletWorld()
    {
        // Constraints leave first because they refer to the bodies. Both have to leave here, since
        // the body and constraint lists are declared after the world and so are destroyed before
        // it.
        for (btTypedConstraint* constraint : constraints)
            world.removeConstraint(constraint);
        for (const auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    // A body with the mass, inertia, damping, factors, velocities, sleeping and gravity of ours.
    btRigidBody& copy(const btRigidBody& source)
    {
        // Bullet stores the inverse mass: 0.5 gives mass 2, while 0 marks a body that forces
        // cannot move and must not be divided by.
        const btScalar mass = source.getInvMass() != 0 ? 1 / source.getInvMass() : 0;
        btRigidBody::btRigidBodyConstructionInfo info(
            mass, nullptr, const_cast<btCollisionShape*>(source.getCollisionShape()), source.getLocalInertia());
        info.m_startWorldTransform = source.getWorldTransform();
        info.m_linearDamping = source.getLinearDamping();
        info.m_angularDamping = source.getAngularDamping();
        info.m_linearSleepingThreshold = source.getLinearSleepingThreshold();
        info.m_angularSleepingThreshold = source.getAngularSleepingThreshold();
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies.back();
        body.setLinearFactor(source.getLinearFactor());
        body.setAngularFactor(source.getAngularFactor());
        body.setLinearVelocity(source.getLinearVelocity());
        body.setAngularVelocity(source.getAngularVelocity());
        body.setActivationState(source.getActivationState());
        // A body that is in a world has a broadphase proxy, whose collision group and mask are
        // carried over. Without one, Bullet's default filters apply.
        if (const btBroadphaseProxy* proxy = source.getBroadphaseHandle())
            world.addRigidBody(&body, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        else
            world.addRigidBody(&body);
        // Has to follow addRigidBody, which may overwrite a body's gravity with that of the world.
        body.setGravity(source.getGravity());
        return body;
    }

    void add(btTypedConstraint& constraint, bool disableCollisions)
    {
        world.addConstraint(&constraint, disableCollisions);
        // Keeps the bare address for the destructor and takes no ownership; adopt is the variant
        // that does.
        constraints.push_back(&constraint);
    }

    void adopt(btTypedConstraint* constraint, bool disableCollisions)
    {
        owned.emplace_back(constraint);
        add(*constraint, disableCollisions);
    }

    void tick()
    {
        const QUADRON::PhysicsWorld::StepParameters step = QUADRON::PhysicsWorld::stepParameters();
        world.stepSimulation(QUADRON::PhysicsWorld::TickSeconds, step.substepLimit, step.fixedStep);
    }
};

// The origin of b's centre of mass in a's frame.
inline btVector3 originIn(const btRigidBody& a, const btRigidBody& b)
{
    // Measuring in a's frame cancels any motion the pair shares, such as falling or spinning
    // together.
    return a.getCenterOfMassTransform().inverse() * b.getCenterOfMassTransform().getOrigin();
}

inline btVector3 worldPoint(const btRigidBody& body, const btVector3& local)
{
    return body.getCenterOfMassTransform() * local;
}
}
