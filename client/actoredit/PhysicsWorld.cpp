#include "client/actoredit/PhysicsWorld.h"

#include "client/debug/BulletDebugDraw.h"
#include "client/debug/DebugDraw.h"
#include "client/scene/SceneClient.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/scene/Camera.h"

#include <btBulletDynamicsCommon.h>

namespace ZEPH::actor_edit
{
namespace
{
constexpr float kRayLength = 100.0f;
constexpr btScalar kFixedStep = btScalar(1.0) / btScalar(60.0);

btVector3 toBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 fromBullet(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

// Bullet's drawing onto the client debug drawing's lines, as the game world's drawer does but for
// two things: no range filter around the player (the editor's actor stands anywhere) and
// wireframes always, the client drawer's other switches adding the rest.
class BulletDebugDraw : public QUADRON::BulletDebugDraw
{
public:
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override
    {
        if (QUADRON::DebugDraw* debug = QUADRON::DebugDraw::Instance())
            debug->drawLine(fromBullet(from), fromBullet(to),
                            Color(colour.x(), colour.y(), colour.z(), 1.0f).getAsRGBA());
    }

    int getDebugMode() const override
    {
        return DBG_DrawWireframe | (QUADRON::BulletDebugDraw::getDebugMode() & ~DBG_DrawWireframe);
    }
};
}

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld()
{
    ClearPhysics();
    // The world first: it refers to all the others.
    m_pDynamicsWorld.reset();
    m_pSolver.reset();
    m_pDispatcher.reset();
    m_pBroadphase.reset();
    m_pCollisionConfiguration.reset();
}

btIDebugDraw& PhysicsWorld::debugDrawer()
{
    static BulletDebugDraw drawer;
    return drawer;
}

void PhysicsWorld::CreateWorld()
{
    // The bodies of a world replaced would be left pointing into a deleted broadphase, owned by
    // nobody; then the world goes before what it was built over.
    ClearPhysics();
    m_pDynamicsWorld.reset();
    m_pCollisionConfiguration = std::make_unique<btDefaultCollisionConfiguration>(btDefaultCollisionConstructionInfo());
    m_pDispatcher = std::make_unique<btCollisionDispatcher>(m_pCollisionConfiguration.get());
    m_pBroadphase = std::make_unique<btDbvtBroadphase>();
    m_pSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_pDynamicsWorld = std::make_unique<btDiscreteDynamicsWorld>(m_pDispatcher.get(), m_pBroadphase.get(),
                                                                 m_pSolver.get(), m_pCollisionConfiguration.get());
    m_pDynamicsWorld->setGravity(btVector3(0.0f, -10.0f, 0.0f));
}

void PhysicsWorld::InitPhysics()
{
    CreateWorld();
    m_pDynamicsWorld->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    btIDebugDraw& drawer = debugDrawer();
    if (QUADRON::DebugDraw* debug = QUADRON::DebugDraw::Instance())
        debug->setSwitch(QUADRON::DebugDraw::Enabled, true);
    else
        ZEPH_LOG_WARNING("actor editor physics: no debug drawing to switch on");
    m_pDynamicsWorld->setDebugDrawer(&drawer);
}

void PhysicsWorld::Update(unsigned deltaMs)
{
    if (m_pDynamicsWorld == nullptr)
        return;
    m_pDynamicsWorld->stepSimulation(static_cast<btScalar>(deltaMs) * btScalar(0.001), 1, kFixedStep);

    if (Camera* camera = Camera::getActiveCamera())
    {
        // Through the pointer's recent average, where the scene places parts; the top left
        // corner before the game installs the pointer's source.
        Ray ray;
        camera->getCameraRay(ray, QUADRON::SceneClient::mousePosition());
        Vector3 direction = ray.direction;
        const float length = direction.length();
        if (length > 1e-8f)
            direction = direction * (1.0f / length);
        const btVector3 from = toBullet(ray.origin);
        const btVector3 to = from + toBullet(direction * kRayLength);
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        hit.m_collisionFilterGroup = 1;
        hit.m_collisionFilterMask = -1;
        hit.m_flags = 8;
        m_pDynamicsWorld->rayTest(from, to, hit);
    }

    m_pDynamicsWorld->debugDrawWorld();
}

void PhysicsWorld::ClearPhysics()
{
    if (m_pDynamicsWorld != nullptr)
    {
        // Constraints are the owners' to delete; the world only lets go of them.
        for (int i = m_pDynamicsWorld->getNumConstraints() - 1; i >= 0; --i)
            m_pDynamicsWorld->removeConstraint(m_pDynamicsWorld->getConstraint(i));
        btCollisionObjectArray& objects = m_pDynamicsWorld->getCollisionObjectArray();
        for (int i = m_pDynamicsWorld->getNumCollisionObjects() - 1; i >= 0; --i)
        {
            btCollisionObject* object = objects[i];
            if (btRigidBody* body = btRigidBody::upcast(object))
                delete body->getMotionState();
            m_pDynamicsWorld->removeCollisionObject(object);
            delete object;
        }
    }
    for (int i = m_collisionShapes.size() - 1; i >= 0; --i)
        delete m_collisionShapes[i];
    m_collisionShapes.clear();
}
}
