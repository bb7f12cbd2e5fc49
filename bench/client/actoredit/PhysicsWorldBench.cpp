// The actor editor's world Update against a plain Bullet discrete world doing the same work in
// the same iteration: one step of 16 ms, the closest-hit ray of length 100 through the pointer
// (the top left corner, with no game settings) and the debug draw of 50 spheres and boxes into the client debug drawing, whose lines
// are emptied after each frame on both sides. The reference's drawer is the least a user writes:
// Bullet colours packed into DebugDraw::drawLine, wireframes on. Target: at most 1.1.
#include "bench/support/SideBySideTiming.h"
#include "client/actoredit/PhysicsWorld.h"
#include "client/debug/DebugDraw.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/scene/Camera.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr int kShapes = 50;

class PlainDrawer : public btIDebugDraw
{
public:
    // Out of line, as ours is in its library: Bullet's sphere drawing is inline in its header, so
    // in this file alone the compiler would inline this one override into it.
    __attribute__((noinline)) void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override
    {
        QUADRON::DebugDraw::Instance()->drawLine(Vector3(from.x(), from.y(), from.z()), Vector3(to.x(), to.y(), to.z()),
                                                 Color(colour.x(), colour.y(), colour.z(), 1.0f).getAsRGBA());
    }
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int,
                          const btVector3& colour) override
    {
        drawLine(point, point + normal * distance, colour);
    }
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }
};

// Spheres and boxes on a 10 x 5 grid, half of them static; the shapes are listed for deletion.
void fill(btDiscreteDynamicsWorld& world, btAlignedObjectArray<btCollisionShape*>& shapes)
{
    for (int i = 0; i < kShapes; ++i)
    {
        btCollisionShape* shape =
            i % 2 == 0 ? static_cast<btCollisionShape*>(new btSphereShape(0.4f)) : new btBoxShape(btVector3(0.3f, 0.3f, 0.3f));
        shapes.push_back(shape);
        const btScalar mass = i % 4 < 2 ? 1.0f : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        auto* motion = new btDefaultMotionState(
            btTransform(btQuaternion::getIdentity(), btVector3(btScalar(i % 10) - 4.5f, btScalar(i / 10) - 2.0f, 0.0f)));
        world.addRigidBody(new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, motion, shape, inertia)));
    }
}

void EditorWorldUpdateVersusPlainBullet(benchmark::State& state)
{
    QUADRON::DebugDraw* debug = Singleton<QUADRON::DebugDraw>::replace();
    Camera camera(Camera::Perspective, false);
    camera.setPosition({0.0f, 0.0f, 10.0f});
    camera.setDirection({0.0f, 0.0f, -1.0f});
    camera.setWidth(1280);
    camera.setHeight(720);
    camera.update();
    camera.setActive();

    actor_edit::PhysicsWorld ours;
    ours.InitPhysics();
    btAlignedObjectArray<btCollisionShape*> oursShapes;
    fill(*ours.getDynamicsWorld(), oursShapes);
    for (int i = 0; i < oursShapes.size(); ++i)
        ours.addCollisionShape(oursShapes[i]);

    btDefaultCollisionConfiguration configuration{btDefaultCollisionConstructionInfo()};
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld plain(&dispatcher, &broadphase, &solver, &configuration);
    plain.setGravity(btVector3(0, 0, 0));
    PlainDrawer drawer;
    plain.setDebugDrawer(&drawer);
    btAlignedObjectArray<btCollisionShape*> plainShapes;
    fill(plain, plainShapes);

    const auto oursFrame = [&](int) {
        ours.Update(16);
        debug->getLines().release();
    };
    const auto plainFrame = [&](int) {
        plain.stepSimulation(0.016f, 1, 1.0f / 60.0f);
        Ray ray;
        camera.getCameraRay(ray, Vector2(0.0f, 0.0f));
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 100.0f;
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        // The same test: GJK convex casts against convex shapes.
        hit.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        plain.rayTest(from, to, hit);
        benchmark::DoNotOptimize(hit.m_closestHitFraction);
        plain.debugDrawWorld();
        debug->getLines().release();
    };
    Bench::timeSideBySide(state, 10, oursFrame, plainFrame, [] {});

    for (int i = plain.getNumCollisionObjects() - 1; i >= 0; --i)
    {
        btCollisionObject* object = plain.getCollisionObjectArray()[i];
        if (btRigidBody* body = btRigidBody::upcast(object))
            delete body->getMotionState();
        plain.removeCollisionObject(object);
        delete object;
    }
    for (int i = 0; i < plainShapes.size(); ++i)
        delete plainShapes[i];
    ours.ClearPhysics();
    Camera::getDefaultCamera().setActive();
    Singleton<QUADRON::DebugDraw>::destroy();
}

BENCHMARK(EditorWorldUpdateVersusPlainBullet)->Unit(benchmark::kMicrosecond);
}
