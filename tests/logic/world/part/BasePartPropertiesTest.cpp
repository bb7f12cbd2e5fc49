/*
 * Checks what a part answers through its property table, its setters and its Lua class, and what
 * happens when physics carries it too far out. Tests that need no body use a part kind without a
 * shape; those on velocities, scripts and distance use box parts. Setters are judged by the value
 * read back and by the dirty flag. The last test stands in for the deferred signal queue: it
 * records what is emitted and dispatches it by hand.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/InstanceReference.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <vector>

namespace PartTest
{
namespace
{
// A part kind that keeps the base part's volume.
class PlainPart : public QUADRON::BasePart
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override { shape = nullptr; }
};

class PartPropertiesTest : public PartFixture
{
};

TEST_F(PartPropertiesTest, PropertiesAreDeclaredInOrderWithTheirDefaults)
{
    const char* names[] = {"lineVelocity", "angleVelocity", "networkOwner", "restitution", "friction",
                           "density", "useAnchor", "partNavMeshType", "individual", "useGravity",
                           "useCollide", "cameraCollideEnable", "staticObject", "templateInstanceId",
                           "collisionGroup"};
    // Inherited properties are numbered first, so the part's own start at the count of
    // MovableNode: with n inherited ones, networkOwner, third in the list, has index n + 2.
    // Inserting a property shifts the indices after it.
    const std::size_t first = ClassDB::getPropertyCount("MovableNode");
    ASSERT_EQ(ClassDB::getPropertyCount("BasePart"), first + 15);
    for (std::size_t i = 0; i < 15; ++i)
    {
        QUADRON::InstanceProperty* property = ClassDB::getClassProperty("BasePart", static_cast<std::uint8_t>(first + i));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getName(), names[i]);
    }
    EXPECT_EQ(ClassDB::getClassProperty("BasePart", ZEPH::String("networkOwner"))->getDefaultText(), "-1");
    EXPECT_EQ(ClassDB::getClassProperty("BasePart", ZEPH::String("friction"))->getDefaultText(), "0.5");
    // A world that is not a client's gives new parts no owner known to it.
    PlainPart* part = make<PlainPart>();
    EXPECT_EQ(part->getNetworkOwner(), QUADRON::BasePart::UnknownOwner);
    EXPECT_EQ(part->getProperty("networkOwner"), "-1");
    EXPECT_EQ(part->getMass(), 0.5f);
    EXPECT_EQ(part->getCollisionGroup(), 1);
}

TEST_F(PartPropertiesTest, TemplateInstanceIdReadsTheInstanceIdUntilAPositiveOneIsSet)
{
    PlainPart* part = make<PlainPart>();
    EXPECT_EQ(part->getTemplateInstanceId(), part->getInstanceID());
    // Zero and negative ids are dropped without marking the property dirty, so the getter goes on
    // answering with the instance id; 42 below is stored and marked.
    for (std::int64_t ignored : {std::int64_t(0), std::int64_t(-5)})
    {
        part->setTemplateInstanceId(ignored);
        EXPECT_FALSE(part->isPropertyDirty("templateInstanceId"));
    }
    EXPECT_EQ(part->getTemplateInstanceId(), part->getInstanceID());
    part->setTemplateInstanceId(42);
    EXPECT_EQ(part->getTemplateInstanceId(), 42);
    EXPECT_TRUE(part->isPropertyDirty("templateInstanceId"));
}

TEST_F(PartPropertiesTest, UnchangedCameraCollideReportsNothing)
{
    PlainPart* part = make<PlainPart>();
    // The flag is on in a new part, so setting it to true changes nothing; the second call flips
    // it and is the one reported.
    part->setCameraCollideEnable(true);
    EXPECT_FALSE(part->isPropertyDirty("cameraCollideEnable"));
    part->setCameraCollideEnable(false);
    EXPECT_TRUE(part->isPropertyDirty("cameraCollideEnable"));
}

TEST_F(PartPropertiesTest, PartsWithoutBodiesAnswerPlainly)
{
    PlainPart* part = make<PlainPart>();
    EXPECT_EQ(part->getCurLineVelocity(), ZEPH::Vector3(0, 0, 0));
    EXPECT_EQ(part->getCurAngleVelocity(), ZEPH::Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(part->getVolume(), 0.01f);
    EXPECT_FALSE(part->isStaticOrSleeping());
    EXPECT_EQ(QUADRON::Instance::createInstance("BasePart"), nullptr);
    EXPECT_EQ(eval("BasePart ~= nil"), "true");
}

TEST_F(PartPropertiesTest, VelocitiesReachTheBodyInRadians)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 5, 0));
    part->setAngleVelocity(ZEPH::Vector3(180, 0, 0));
    part->setLineVelocity(ZEPH::Vector3(0, 3, 0));
    // The setter takes degrees and the body holds radians: 180 becomes about 3.14159. The line
    // velocity passes through unscaled.
    EXPECT_NEAR(part->getCurAngleVelocity().x, 180 * 0.017453294f, 1e-5f);
    EXPECT_EQ(part->getCurLineVelocity(), ZEPH::Vector3(0, 3, 0));
}

TEST_F(PartPropertiesTest, ScriptsReachThePartThroughItsClass)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 5, 0));
    LUA_REGISTER::pushInstance(L, part);
    lua_setglobal(L, "part");
    EXPECT_EQ(eval("part:getMass()"), "0.5");
    // The table gives only x; the missing y and z are read as 0, as the line velocity below shows.
    ASSERT_EQ(luaL_dostring(L, "part:setMass(2) part:setUseAnchor(true) part:setLineVelocity({x = 1})"), LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_FLOAT_EQ(part->getMass(), 2.0f);
    EXPECT_TRUE(part->getUseAnchor());
    EXPECT_EQ(part->getLineVelocity(), ZEPH::Vector3(1, 0, 0));
    EXPECT_EQ(eval("part:isUseAnchor()"), "true");
    EXPECT_EQ(eval("part:isConstrainted()"), "false");
    EXPECT_EQ(eval("#part:getAllConstrainPtr()"), "0");
    EXPECT_EQ(eval("part:getCurAngleVelocity().x"), "0.0");
    lua_pushnil(L);
    lua_setglobal(L, "part");
}

struct Emission
{
    std::int64_t runtimeId;
    std::int32_t signalId;
};

TEST_F(PartPropertiesTest, PartsFarOutRemoveThemselvesWithTheirConstraints)
{
    std::vector<Emission> queued;
    // The sink refers to the local vector, so it is taken off at the end of the test, before the
    // vector goes.
    QUADRON::Instance::setDeferredSignalSink(
        [&queued](std::int64_t runtimeId, std::int32_t signalId, const QUADRON::Variant* const*, std::int32_t) {
            queued.push_back({runtimeId, signalId});
        });
    BoxPart* far = addPart(ZEPH::Vector3(0, 0, 0));
    BoxPart* edge = addPart(ZEPH::Vector3(0, 0, 5));
    QUADRON::FixedConstraint* joint = weld(far, edge);
    ZEPH::Transform placed = ZEPH::Transform::build(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1));
    // An x of exactly 10000 is still inside and queues nothing; 10000.5 queues one signal.
    placed.origin = ZEPH::Vector3(10000.0f, 0, 5);
    edge->setWorldTransformFromPhysics(placed);
    EXPECT_TRUE(queued.empty());
    placed.origin = ZEPH::Vector3(10000.5f, 0, 0);
    far->setWorldTransformFromPhysics(placed);
    ASSERT_EQ(queued.size(), 1u);
    const QUADRON::Variant none = QUADRON::Variant::none();
    const QUADRON::Variant* const args[5] = {&none, &none, &none, &none, &none};
    // Moving the part queues the signal, and the removal is checked once it is dispatched. The
    // weld goes with the part that left, while the part at the edge stays, unconstrained.
    QUADRON::Instance::dispatchDeferredSignal(queued[0].runtimeId, queued[0].signalId, args, 5);
    EXPECT_TRUE(far->getRemoved());
    EXPECT_TRUE(joint->getRemoved());
    EXPECT_FALSE(edge->getRemoved());
    EXPECT_FALSE(edge->getConstraints().isConstrainted());
    QUADRON::Instance::setDeferredSignalSink(nullptr);
}
}
}
