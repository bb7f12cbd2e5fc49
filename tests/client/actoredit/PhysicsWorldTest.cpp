/*
 * Checks the actor editor's Bullet world and the debug drawer through which it shows itself. The
 * drawer turns Bullet's callbacks into coloured line vertices in the DebugDraw singleton, whose
 * switches also decide Bullet's debug mode. InitPhysics or CreateWorld must come before a body is
 * added; Update then steps the world by a frame time in milliseconds, and ClearPhysics deletes its
 * bodies and shapes but leaves the world in use. Tests read the results from the bodies'
 * transforms or from the recorded vertices.
 */
#include "client/actoredit/PhysicsWorld.h"
#include "client/debug/DebugDraw.h"
#include "client/debug/bindings/DebugDrawScriptClass.h"
#include "tests/support/LuaEval.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <array>
#include <memory>
#include <vector>

namespace
{
using QUADRON::DebugDraw;
using ZEPH::actor_edit::PhysicsWorld;

// A world as the actor editor starts it, over a fresh debug drawing that is switched off.
class PhysicsWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_world is already built here, because member initialisers run before SetUp. The switch
        // starts off, so a test that needs lines turns it on itself or calls InitPhysics.
        m_pDebug = ZEPH::Singleton<DebugDraw>::replace();
        m_pDebug->setSwitch(DebugDraw::Enabled, false);
    }
    void TearDown() override
    {
        // The world goes while the drawing its drawer writes to still exists.
        m_world.reset();
        ZEPH::Singleton<DebugDraw>::destroy();
    }

    // A unit sphere body at the point, its shape listed with the world; the world owns both.
    btRigidBody* addSphere(const btVector3& at, btScalar mass)
    {
        auto* shape = new btSphereShape(1.0f);
        m_world->addCollisionShape(shape);
        btVector3 inertia(0, 0, 0);
        // Bullet treats mass 0 as a static body, whose inertia stays zero. For mass 1 and radius 1
        // a sphere gets 0.4 on each axis.
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        auto* motion = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), at));
        auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, motion, shape, inertia));
        // Keeps Bullet from putting a slow or resting body to sleep, so every substep still
        // integrates it.
        body->setActivationState(DISABLE_DEACTIVATION);
        m_world->getDynamicsWorld()->addRigidBody(body);
        return body;
    }

    std::size_t lineVertexCount() const { return m_pDebug->getLines().getVertices().size(); }

    DebugDraw* m_pDebug = nullptr;
    std::unique_ptr<PhysicsWorld> m_world = std::make_unique<PhysicsWorld>();
};

TEST_F(PhysicsWorldTest, ColoursPackAsRedGreenBlueBytesOverAnOpaqueAlpha)
{
    struct Case
    {
        btVector3 colour;
        std::array<std::uint8_t, 4> bytes;
    };
    // Values are clamped to 0 to 1 and then scaled: 2.0 gives 255 and -1.0 gives 0. With a factor
    // of 255, 0.5 is 127.5 and 0.25 is 63.75, so the expected 128 and 64 rule out plain
    // truncation.
    const Case cases[] = {
        {{1.0f, 0.5f, -1.0f}, {0xff, 0x80, 0x00, 0xff}},
        {{2.0f, 0.0f, 1.0f}, {0xff, 0x00, 0xff, 0xff}},
        {{0.25f, -0.5f, 0.999f}, {64, 0x00, 0xff, 0xff}},
    };
    m_pDebug->setSwitch(DebugDraw::Enabled, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.colour.x() << " " << c.colour.y() << " " << c.colour.z());
        // Vertices add up from call to call; clearing leaves just the two of this case's line.
        m_pDebug->clear();
        PhysicsWorld::debugDrawer().drawLine(btVector3(0, 0, 0), btVector3(1, 0, 0), c.colour);
        const auto& vertices = m_pDebug->getLines().getVertices();
        ASSERT_EQ(vertices.size(), 2u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(vertices[0].colour[i], c.bytes[i]) << "byte " << i;
    }
}

TEST_F(PhysicsWorldTest, ContactPointsAreLinesAlongTheNormal)
{
    m_pDebug->setSwitch(DebugDraw::Enabled, true);
    PhysicsWorld::debugDrawer().drawContactPoint(btVector3(1, 2, 3), btVector3(0, 1, 0), 0.5f, 0, btVector3(1, 1, 1));
    const auto& vertices = m_pDebug->getLines().getVertices();
    ASSERT_EQ(vertices.size(), 2u) << "one line, no second mark";
    // The line starts at the contact point and ends at point plus normal times distance: 2 + 1 *
    // 0.5 = 2.5.
    EXPECT_EQ(vertices[1].y, 2.5f);
}

TEST_F(PhysicsWorldTest, DebugModeIsWireframeAndTheDrawingsSwitches)
{
    struct Case
    {
        DebugDraw::Switch which;
        int bit;
    };
    const Case cases[] = {
        {DebugDraw::DrawColliderAABB, btIDebugDraw::DBG_DrawAabb},
        {DebugDraw::DrawContactPoint, btIDebugDraw::DBG_DrawContactPoints},
        {DebugDraw::DrawText, btIDebugDraw::DBG_DrawText},
        {DebugDraw::DrawNormal, btIDebugDraw::DBG_DrawNormals},
    };
    const btIDebugDraw& drawer = PhysicsWorld::debugDrawer();
    EXPECT_EQ(drawer.getDebugMode(), btIDebugDraw::DBG_DrawWireframe) << "wireframes without any switch";
    int all = btIDebugDraw::DBG_DrawWireframe;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bit);
        m_pDebug->setSwitch(c.which, true);
        EXPECT_EQ(drawer.getDebugMode(), btIDebugDraw::DBG_DrawWireframe | c.bit);
        // Switched off again so that the next case sees its own bit alone. SetUp left the Enabled
        // switch off, and the mode follows the other switches all the same.
        m_pDebug->setSwitch(c.which, false);
        all |= c.bit;
    }
    for (const Case& c : cases)
        m_pDebug->setSwitch(c.which, true);
    EXPECT_EQ(drawer.getDebugMode(), all);
    // The literal sum pins the bits to Bullet's own values, apart from the names used in the
    // table.
    EXPECT_EQ(all, 1 | 2 | 8 | 64 | 16384);
}

TEST_F(PhysicsWorldTest, TheWorldHasNoGravityAndZeroMillisecondsStepNothing)
{
    m_world->InitPhysics();
    ASSERT_NE(m_world->getDynamicsWorld(), nullptr);
    EXPECT_EQ(m_world->getDynamicsWorld()->getGravity(), btVector3(0, 0, 0));
    btRigidBody* still = addSphere(btVector3(0, 5, 0), 1.0f);
    btRigidBody* moving = addSphere(btVector3(10, 0, 0), 1.0f);
    moving->setLinearVelocity(btVector3(6, 0, 0));

    for (int frame = 0; frame < 60; ++frame)
        m_world->Update(0);
    EXPECT_EQ(moving->getWorldTransform().getOrigin().x(), 10.0f) << "a frame of 0 ms steps by zero";

    for (int frame = 0; frame < 60; ++frame)
        m_world->Update(16);
    EXPECT_NEAR(still->getWorldTransform().getOrigin().y(), 5.0f, 1e-6f) << "no gravity";
    const btScalar travelled = moving->getWorldTransform().getOrigin().x() - 10.0f;
    // 60 frames of 16 ms make 0.96 s, which at 6 units per second is 5.76 units. The bounds leave
    // room for time that has not yet filled a substep of 1/60 s.
    EXPECT_GT(travelled, 5.0f);
    EXPECT_LT(travelled, 6.0f);

    // A long frame still takes one substep of 1/60 s.
    const btScalar before = moving->getWorldTransform().getOrigin().x();
    m_world->Update(1000);
    // One substep moves the body by 0.1; a full second of simulation would have moved it by 6.
    EXPECT_NEAR(moving->getWorldTransform().getOrigin().x() - before, 6.0f / 60.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, CreateWorldHasTheUsualGravityAndReplacesAnEarlierWorldWhole)
{
    m_world->CreateWorld();
    EXPECT_EQ(m_world->getDynamicsWorld()->getGravity(), btVector3(0, -10, 0));
    addSphere(btVector3(0, 0, 0), 1.0f);
    // A second call replaces the objects; the old world's body and shape go with it (the
    // sanitizer build sees a leak).
    m_world->CreateWorld();
    EXPECT_EQ(m_world->getDynamicsWorld()->getNumCollisionObjects(), 0);
    EXPECT_EQ(m_world->getCollisionShapeCount(), 0);
    // Steps the replacement once, to show that nothing in it still refers to the deleted body or
    // shape.
    m_world->Update(16);
}

TEST_F(PhysicsWorldTest, ClearPhysicsEmptiesTheWorldAndKeepsItUsable)
{
    // Never created: nothing to clear or step.
    m_world->ClearPhysics();
    m_world->Update(16);
    m_world->InitPhysics();
    m_world->ClearPhysics();
    EXPECT_EQ(m_world->getDynamicsWorld()->getNumCollisionObjects(), 0);

    btRigidBody* a = addSphere(btVector3(0, 0, 0), 1.0f);
    btRigidBody* b = addSphere(btVector3(3, 0, 0), 0.0f);
    // Both pivots name the same point, (1.5, 0, 0): body a is at the origin, and body b at x = 3
    // with a pivot of -1.5. The hinge therefore starts without any error to correct.
    auto hinge = std::make_unique<btHingeConstraint>(*a, *b, btVector3(1.5f, 0, 0), btVector3(-1.5f, 0, 0),
                                                     btVector3(0, 0, 1), btVector3(0, 0, 1));
    // The world only borrows the hinge. It is freed after ClearPhysics has taken it out of the
    // world, since an earlier reset would leave the world with a dangling pointer.
    m_world->getDynamicsWorld()->addConstraint(hinge.get());
    m_world->Update(16);
    m_world->ClearPhysics();
    EXPECT_EQ(m_world->getDynamicsWorld()->getNumConstraints(), 0);
    EXPECT_EQ(m_world->getDynamicsWorld()->getNumCollisionObjects(), 0);
    EXPECT_EQ(m_world->getCollisionShapeCount(), 0);
    // The bodies, their motion states and shapes are gone (the sanitizer build sees any leak);
    // the constraint stays its owner's, and the world steps on.
    hinge.reset();
    addSphere(btVector3(0, 0, 0), 1.0f);
    m_world->Update(16);
}

TEST_F(PhysicsWorldTest, AfterInitPhysicsTheWorldAndScriptsDrawTheirLines)
{
    m_world->InitPhysics();
    EXPECT_TRUE(m_pDebug->isEnabled());
    addSphere(btVector3(0, 0, 0), 1.0f);
    m_world->Update(16);
    EXPECT_GT(lineVertexCount(), 0u) << "the sphere's wireframe";

    // Outside the editor: the switch stays on for scripts' own lines.
    m_world.reset();
    // Drops the sphere's wireframe, so that the two vertices counted at the end can only be the
    // script's line.
    m_pDebug->clear();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    QUADRON::openDebugDrawScriptClass(L);
    EXPECT_EQ(TestSupport::runLua(L, "DebugDraw.Instance():drawLine({x = 0, y = 1, z = 2}, {x = 3, y = 4, z = 5}, "
                                     "0xFF0000FF)"),
              "");
    lua_close(L);
    EXPECT_EQ(lineVertexCount(), 2u);
}
}
