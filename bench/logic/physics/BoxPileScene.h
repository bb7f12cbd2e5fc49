#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace PhysicsBench
{
// Plain stock Bullet with the settings of the game's physics world: the reference that our
// world is measured and checked against.
struct StockWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    StockWorld()
    {
        world.setGravity(btVector3(0, -10, 0));
        world.setForceUpdateAllAabbs(false);
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_erp2 = 0.05f;
        info.m_splitImpulseTurnErp = 0.05f;
        info.m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
        gDeactivationTime = 1.0f;
    }

    // One logic tick as the game steps it at its default rate.
    void tick() { world.stepSimulation(0.05f, 6, 1.0f / 120.0f); }
};

// Unit boxes in columns two high, dropped from a little height onto a static floor.
class BoxPile
{
public:
    using BodyAction = std::function<void(btRigidBody*)>;

    // The bodies enter the world through add and leave it through remove when the pile goes.
    BoxPile(int count, const BodyAction& add, BodyAction remove) : m_remove(std::move(remove))
    {
        const int columns = (count + 1) / 2;
        const int side = int(std::ceil(std::sqrt(double(columns))));
        const btScalar half = btScalar(side) * 0.8f + 2.0f;
        m_floorShape = std::make_unique<btBoxShape>(btVector3(half, 0.5f, half));
        m_floor = makeBody(0, btVector3(0, -0.5f, 0), m_floorShape.get());
        add(m_floor.get());
        for (int i = 0; i < count; ++i)
        {
            const int column = i / 2;
            const btVector3 position(btScalar(column % side) * 1.6f - half + 2.0f, 1.5f + btScalar(i % 2) * 1.2f,
                                     btScalar(column / side) * 1.6f - half + 2.0f);
            m_boxes.push_back(makeBody(1, position, &m_boxShape));
            add(m_boxes.back().get());
        }
    }

    ~BoxPile()
    {
        for (const auto& box : m_boxes)
            m_remove(box.get());
        m_remove(m_floor.get());
    }
    BoxPile(const BoxPile&) = delete;
    BoxPile& operator=(const BoxPile&) = delete;

    const std::vector<std::unique_ptr<btRigidBody>>& boxes() const { return m_boxes; }
    btRigidBody* floor() const { return m_floor.get(); }

    bool allAsleep() const
    {
        for (const auto& box : m_boxes)
        {
            if (box->getActivationState() != ISLAND_SLEEPING)
                return false;
        }
        return true;
    }

private:
    static std::unique_ptr<btRigidBody> makeBody(btScalar mass, const btVector3& position, btCollisionShape* shape)
    {
        btVector3 inertia(0, 0, 0);
        if (mass != 0)
            shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        return body;
    }

    btBoxShape m_boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btBoxShape> m_floorShape;
    BodyAction m_remove;
    std::unique_ptr<btRigidBody> m_floor;
    std::vector<std::unique_ptr<btRigidBody>> m_boxes;
};
}
