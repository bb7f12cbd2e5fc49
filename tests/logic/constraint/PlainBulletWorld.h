#pragma once

#include "logic/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace ConstraintTest
{
// A plain Bullet world with the gravity and solver settings of a project's world, holding
// copies of its bodies and constraints built by hand: the reference a constraint is measured
// against. Each step is one logic tick in the project's substeps.
class PlainBulletWorld
{
public:
    explicit PlainBulletWorld(btDiscreteDynamicsWorld& source)
    {
        world.setGravity(source.getGravity());
        world.getSolverInfo() = source.getSolverInfo();
    }

    ~PlainBulletWorld()
    {
        for (const auto& constraint : m_constraints)
            world.removeConstraint(constraint.get());
        for (const auto& body : m_bodies)
            world.removeRigidBody(body.get());
    }

    PlainBulletWorld(const PlainBulletWorld&) = delete;
    PlainBulletWorld& operator=(const PlainBulletWorld&) = delete;

    // A body with the pose, shape, mass, inertia, damping, sleeping thresholds, factors,
    // velocities, gravity and broadphase filter of the source.
    btRigidBody& copyOf(const btRigidBody& source)
    {
        const btScalar mass = source.getInvMass() != 0 ? 1 / source.getInvMass() : 0;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, const_cast<btCollisionShape*>(source.getCollisionShape()),
                                                      source.getLocalInertia());
        info.m_startWorldTransform = source.getWorldTransform();
        info.m_linearDamping = source.getLinearDamping();
        info.m_angularDamping = source.getAngularDamping();
        info.m_linearSleepingThreshold = source.getLinearSleepingThreshold();
        info.m_angularSleepingThreshold = source.getAngularSleepingThreshold();
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *m_bodies.back();
        body.setLinearFactor(source.getLinearFactor());
        body.setAngularFactor(source.getAngularFactor());
        body.setLinearVelocity(source.getLinearVelocity());
        body.setAngularVelocity(source.getAngularVelocity());
        body.setActivationState(source.getActivationState());
        if (const btBroadphaseProxy* proxy = source.getBroadphaseHandle())
            world.addRigidBody(&body, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        else
            world.addRigidBody(&body);
        body.setGravity(source.getGravity());
        return body;
    }

    template <typename Kind>
    Kind& add(std::unique_ptr<Kind> constraint, bool disableCollisionsBetweenLinkedBodies)
    {
        Kind& added = *constraint;
        world.addConstraint(&added, disableCollisionsBetweenLinkedBodies);
        m_constraints.push_back(std::move(constraint));
        return added;
    }

    void tick()
    {
        const QUADRON::PhysicsWorld::StepParameters step = QUADRON::PhysicsWorld::stepParameters();
        world.stepSimulation(QUADRON::PhysicsWorld::TickSeconds, step.substepLimit, step.fixedStep);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

private:
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> m_constraints;
};
}
