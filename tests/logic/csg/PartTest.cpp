/*
 * Checks how a part's kind governs its size, volume, bounds, brush and Bullet shape. The kind is
 * an integer from 1 to 8 that setShape validates; the size setters then keep the axes tied
 * together as that kind demands. Geometry is built at unit size and scaled by the part, which is
 * how parts of one kind can share a brush. Most tests walk a table of cases, making a new part for
 * each, and the last one reaches the same setters from Lua.
 */
#include "engine/debug/MemoryProfiler.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/csg/Part.h"
#include "logic/instance/InstanceReference.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/csg/PrimitiveTestSupport.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>

using QUADRON::Part;
using QUADRON::Shapes;
using V3 = ZEPH::Vector3;

namespace
{
class PrimitivePartTest : public PrimitiveTest::PrimitiveFixture
{
};

// Part takes and returns its kind as an integer, while the enum is scoped and needs a cast.
std::int32_t kind(Shapes shape) { return static_cast<std::int32_t>(shape); }
}

TEST_F(PrimitivePartTest, IsCreatedByNameWithTheConstructorsSettingsAndTheDeclaredDefaults)
{
    // The profiler is running before the part is created and is stopped after its reported size
    // has been read.
    ZEPH::MemoryProfiler::create();
    QUADRON::Instance* made = QUADRON::Instance::createInstance("Part");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    Part* part = Part::castToPart(made);
    ASSERT_NE(part, nullptr);
    for (const char* name : {"Part", "CSGShape", "BasePart", "MovableNode"})
        EXPECT_TRUE(part->isA(name)) << name;
    EXPECT_EQ(part->getScriptName(), "Part");
    EXPECT_EQ(part->shape(), kind(Shapes::Box));
    PrimitiveTest::expectNear(part->getSize(), V3(1, 1, 1));
    // The constructor's tessellation differs from the declared defaults below: 24 sides against 8
    // and 5 stacks against 1. Changing one does not change the other, so both are pinned.
    EXPECT_EQ(part->sides(), 24);
    EXPECT_EQ(part->sideStack(), 5);
    EXPECT_EQ(part->sphereDivision(), 3);
    struct Declared
    {
        const char* name;
        const char* type;
        const char* text;
    };
    // Defaults are declared as text, so they are compared as strings.
    for (const Declared& d : {Declared{"shape", "Shapes", "1"}, Declared{"sides", "int", "8"},
                              Declared{"sideStack", "int", "1"}, Declared{"sphereDivision", "int", "3"}})
    {
        SCOPED_TRACE(d.name);
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("Part", d.name);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getTypeName(), d.type);
        EXPECT_EQ(property->getDefaultText(), d.text);
    }
    EXPECT_EQ(part->getStatKind(), 1);
    EXPECT_GE(part->getReportedSize(), sizeof(Part));
    ZEPH::MemoryProfiler::destroy();
}

TEST_F(PrimitivePartTest, SetShapeAppliesTheKindsSizeRule)
{
    struct Case
    {
        Shapes shape;
        V3 expected;
    };
    // Starting from (2, 3, 4), the sphere copies x to y and z, the cylinder and cone copy x to z,
    // CylinderX copies y to z and CylinderZ copies x to y. Kind 7 copies nothing.
    for (const Case& c : {Case{Shapes::Sphere, V3(2, 2, 2)}, Case{Shapes::Cylinder, V3(2, 3, 2)},
                          Case{Shapes::Cone, V3(2, 3, 2)}, Case{Shapes::CylinderX, V3(2, 3, 3)},
                          Case{Shapes::CylinderZ, V3(2, 2, 4)}, Case{static_cast<Shapes>(7), V3(2, 3, 4)}})
    {
        SCOPED_TRACE(kind(c.shape));
        auto* part = make<PrimitiveTest::RecordingPart>();
        // Three different lengths, so the result tells which axis was copied to which.
        part->setScale(V3(2, 3, 4));
        part->setShape(kind(c.shape));
        EXPECT_EQ(part->shape(), kind(c.shape));
        PrimitiveTest::expectNear(part->getSize(), c.expected);
        // The recorder has been collecting since the part was made, so setScale and setShape
        // together may send code 6 just once.
        EXPECT_EQ(std::count(part->codes.begin(), part->codes.end(), 6), 1);
    }
}

TEST_F(PrimitivePartTest, SetShapeRefusesKindsOutsideOneToEightAndIgnoresTheCurrentOne)
{
    ZEPH::MessageRecorder recorder;
    auto* part = addPart<PrimitiveTest::RecordingPart>(Shapes::Box, V3(2, 3, 4));
    // Drops what building the part recorded, so that any code left at the end comes from the
    // refused calls.
    part->codes.clear();
    // The first three are out of range; 1 is the part's current kind and is ignored without an
    // error.
    for (int bad : {0, 9, -1, 1})
        part->setShape(bad);
    EXPECT_EQ(part->shape(), kind(Shapes::Box));
    PrimitiveTest::expectNear(part->getSize(), V3(2, 3, 4));
    EXPECT_TRUE(part->codes.empty());
    std::vector<std::string> logged;
    for (const Platform::LogMessage& message : recorder.messages())
    {
        // Filtered by function and level, so that messages from other code cannot disturb the
        // comparison.
        if (message.function == "QUADRON::Part::setShape" && message.level == ZEPH::LogLevels::Error)
            logged.push_back(message.text);
    }
    EXPECT_EQ(logged, (std::vector<std::string>{"Error shape type : 0", "Error shape type : 9",
                                                "Error shape type : -1"}));
}

TEST_F(PrimitivePartTest, KindSevenHasNoBrushNoShapeAndTheStoredVolume)
{
    Part* part = addPart(Shapes::Box, V3(2, 3, 4));
    part->setShape(7);
    // Starts with a real brush, so a null pointer afterwards shows that buildBrush itself cleared
    // it.
    std::shared_ptr<QUADRON::CSGBrush> brush = QUADRON::CSGBrush::create();
    part->buildBrush(brush);
    EXPECT_EQ(brush, nullptr);
    EXPECT_EQ(part->makeCollisionShape(), nullptr);
    // The qualified call bypasses virtual dispatch and gives the base class's volume, which kind 7
    // falls back to.
    EXPECT_FLOAT_EQ(part->getVolume(), part->CSGShape::getVolume());
    PrimitiveTest::expectNear(part->getSize(), V3(2, 3, 4));
}

// Setting one axis also sets those that share the kind's round cross-section: y and z for
// CylinderX, x and y for CylinderZ, x and z for Cylinder and Cone, all three for Sphere. An axis
// along the length stands alone, as do the axes of a box. For example, CylinderX at (2, 1, 1) with
// y set to 5 becomes (2, 5, 5).
TEST_F(PrimitivePartTest, PerAxisSettersCoupleTheAxesOfTheKind)
{
    struct Case
    {
        Shapes shape;
        V3 start;
        int axis;
        float value;
        V3 expected;
    };
    const Case cases[] = {
        {Shapes::CylinderX, V3(2, 1, 1), 1, 5, V3(2, 5, 5)}, {Shapes::CylinderX, V3(2, 1, 1), 0, 3, V3(3, 1, 1)},
        {Shapes::CylinderZ, V3(1, 1, 2), 0, 3, V3(3, 3, 2)}, {Shapes::CylinderZ, V3(1, 1, 2), 2, 3, V3(1, 1, 3)},
        {Shapes::Cylinder, V3(1, 2, 1), 2, 3, V3(3, 2, 3)},  {Shapes::Cone, V3(1, 2, 1), 1, 4, V3(1, 4, 1)},
        {Shapes::Sphere, V3(1, 1, 1), 1, 2, V3(2, 2, 2)},    {Shapes::Box, V3(1, 2, 3), 2, 5, V3(1, 2, 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << kind(c.shape) << " axis " << c.axis);
        Part* part = addPart(c.shape, c.start);
        // The start sizes already obey their kind's rule, so a mismatch here means the set-up
        // altered them and not the setter under test.
        PrimitiveTest::expectNear(part->getSize(), c.start);
        if (c.axis == 0)
            part->setSizeX(c.value);
        else if (c.axis == 1)
            part->setSizeY(c.value);
        else
            part->setSizeZ(c.value);
        PrimitiveTest::expectNear(part->getSize(), c.expected);
    }
}

TEST_F(PrimitivePartTest, TessellationSettersTakeOnlyTheirRanges)
{
    struct Case
    {
        void (Part::*setter)(std::int32_t);
        std::int32_t (Part::*getter)() const;
        std::int32_t low;
        std::int32_t high;
    };
    // Limits are inclusive. Each row pairs a setter with its getter, so one loop body serves the
    // three settings.
    for (const Case& c : {Case{&Part::setSides, &Part::sides, 3, 64}, Case{&Part::setSideStack, &Part::sideStack, 1, 100},
                          Case{&Part::setSphereDivision, &Part::sphereDivision, 1, 100}})
    {
        SCOPED_TRACE(c.low);
        Part* part = newPart(Shapes::Cylinder);
        const std::int32_t start = (part->*c.getter)();
        // Values beyond a limit are dropped, not clamped: setSides(65) leaves the old count and
        // does not give 64.
        for (std::int32_t refused : {c.low - 1, c.high + 1, -5})
        {
            (part->*c.setter)(refused);
            EXPECT_EQ((part->*c.getter)(), start) << refused;
        }
        for (std::int32_t taken : {c.low, c.high})
        {
            (part->*c.setter)(taken);
            EXPECT_EQ((part->*c.getter)(), taken);
        }
    }
}

TEST_F(PrimitivePartTest, VolumesUseTheSinglePrecisionConstants)
{
    struct Case
    {
        Shapes shape;
        V3 size;
        float volume;
    };
    // The expected values follow from 3.14 as pi: a cylinder of radius 1 and length 3 has 3.14 * 3
    // = 9.42. With full precision it would be about 9.4248, which EXPECT_FLOAT_EQ rejects, so a
    // more exact constant would break this test.
    for (const Case& c : {Case{Shapes::Sphere, V3(1, 1, 1), 0.52333337f}, Case{Shapes::Cone, V3(1, 1, 1), 0.26166669f},
                          Case{Shapes::Box, V3(2, 3, 4), 24.0f}, Case{Shapes::Cylinder, V3(2, 3, 2), 9.42f},
                          Case{Shapes::CylinderX, V3(3, 2, 2), 9.42f}, Case{Shapes::CylinderZ, V3(2, 2, 3), 9.42f}})
    {
        SCOPED_TRACE(kind(c.shape));
        Part* part = addPart(c.shape, c.size);
        EXPECT_FLOAT_EQ(part->getVolume(), c.volume);
    }
}

TEST_F(PrimitivePartTest, WorldBoxFollowsTheKind)
{
    Part* sphere = addPart(Shapes::Sphere, V3(2, 2, 2));
    sphere->setPosition(V3(1, 2, 3));
    // The turn must not matter to a sphere: radius 1 around (1, 2, 3) gives 0 to 2, 1 to 3 and 2
    // to 4. Bounds taken from a rotated box would be wider in x and z.
    sphere->setRotation(V3(0, 45, 0));
    const ZEPH::Box sphereBox = sphere->getWorldAABB(false);
    PrimitiveTest::expectNear(sphereBox.vMin, V3(0, 1, 2));
    PrimitiveTest::expectNear(sphereBox.vMax, V3(2, 3, 4));

    Part* cylinder = addPart(Shapes::CylinderX, V3(4, 2, 2));
    cylinder->setPosition(V3(0, 0, 0));
    // A quarter turn about y swings the length of 4 from x to z, so the half extents become 1, 1
    // and 2.
    cylinder->setRotation(V3(0, 90, 0));
    const ZEPH::Box cylinderBox = cylinder->getWorldAABB(false);
    EXPECT_NEAR(cylinderBox.vMax.x, 1.0f, 1e-5f);
    EXPECT_NEAR(cylinderBox.vMax.z, 2.0f, 1e-5f);
    EXPECT_NEAR(cylinderBox.vMax.y, 1.0f, 1e-5f);
    // In its own frame, scale undone, the box is the unit box again.
    const ZEPH::Box local = cylinder->getLocalBounds();
    PrimitiveTest::expectNear(local.vMin, V3(-0.5f, -0.5f, -0.5f), 1e-5f);
    PrimitiveTest::expectNear(local.vMax, V3(0.5f, 0.5f, 0.5f), 1e-5f);
    // The mesh bounds ignore the part's size and rotation as well.
    PrimitiveTest::expectNear(cylinder->getMeshBounds().vMax, V3(0.5f, 0.5f, 0.5f));
}

// Both setters accept a call on a Part without effect: the origin size stays at one unit and the
// fidelity stays at Default.
TEST_F(PrimitivePartTest, OriginSizeAndCollisionFidelityChangeNothing)
{
    Part* part = addPart(Shapes::Box, V3(2, 3, 4));
    part->setOriginSize(V3(5, 5, 5));
    part->setCollisionFidelity(QUADRON::CollisionFidelity::Box);
    PrimitiveTest::expectNear(part->getOriginSize(), V3(1, 1, 1));
    PrimitiveTest::expectNear(part->getSize(), V3(2, 3, 4));
    EXPECT_EQ(part->getCollisionFidelity(), QUADRON::CollisionFidelity::Default);
}

// The unit Bullet shape of every kind, scaled by the part's size, spans the part's brush: in the
// direction of every brush corner its support point reaches that corner, and it reaches no
// further than the brush's own furthest corner in that direction (within the tessellation's
// and Bullet's margin, which rounds the shapes' edges).
TEST_F(PrimitivePartTest, CollisionShapeOfEachKindSpansItsBrush)
{
    struct Case
    {
        Shapes shape;
        V3 size;
    };
    for (const Case& c : {Case{Shapes::Box, V3(2, 3, 4)}, Case{Shapes::Sphere, V3(3, 3, 3)},
                          Case{Shapes::Cylinder, V3(2, 3, 2)}, Case{Shapes::Cone, V3(2, 3, 2)},
                          Case{Shapes::CylinderX, V3(3, 2, 2)}, Case{Shapes::CylinderZ, V3(2, 2, 3)}})
    {
        SCOPED_TRACE(kind(c.shape));
        Part* part = addPart(c.shape, c.size);
        std::shared_ptr<btCollisionShape> shape = part->makeCollisionShape();
        ASSERT_NE(shape, nullptr);
        // Checked before the cast below, which is valid for convex shapes alone.
        ASSERT_TRUE(shape->isConvex());
        // The shape is made at unit size, like the brush, so the part's size has to be applied
        // here.
        shape->setLocalScaling(btVector3(c.size.x, c.size.y, c.size.z));
        const auto* convex = static_cast<const btConvexShape*>(shape.get());
        const std::shared_ptr<QUADRON::CSGBrush>& brush = part->getBrush();
        ASSERT_NE(brush, nullptr);
        const float tolerance = 0.06f;
        for (const QUADRON::CSGBrush::Face& face : brush->faces)
        {
            for (const V3& unit : face.vertices)
            {
                // Brush vertices are in unit space; the product works axis by axis.
                const V3 corner = unit * c.size;
                V3 direction = corner;
                // With a direction of length 1 the dot products below are distances along it and
                // can be compared directly.
                direction.normalise();
                const btVector3 d(direction.x, direction.y, direction.z);
                const float reach = convex->localGetSupportingVertex(d).dot(d);
                // Finds how far the scaled brush extends in this direction. Another corner may
                // reach further than the one that gave the direction, so the upper limit has to
                // use this value.
                float furthest = 0.0f;
                for (const QUADRON::CSGBrush::Face& other : brush->faces)
                    for (const V3& p : other.vertices)
                        furthest = std::max(furthest, (p * c.size).dot(direction));
                // For a box of size (2, 3, 4) the corner (1, 1.5, 2) lies about 2.693 from the
                // centre, so the shape must reach between 2.673 and 2.904 in that direction.
                ASSERT_GE(reach, corner.dot(direction) - 0.02f);
                ASSERT_LE(reach, furthest * (1.0f + tolerance) + 0.05f);
            }
        }
    }
}

TEST_F(PrimitivePartTest, PartsOfAKindShareTheFirstBrushWhileItLives)
{
    // This part must stay alive for the whole test, as it holds the brush that the second one is
    // expected to find.
    Part* first = addPart(Shapes::Cylinder);
    ASSERT_NE(first->getBrush(), nullptr);
    EXPECT_EQ(first->getBrush()->faces.size(), 288u);
    auto* second = addPart<PrimitiveTest::RecordingPart>(Shapes::Cylinder);
    EXPECT_EQ(second->getBrush(), first->getBrush());
    second->codes.clear();
    // The count is stored on the part, but the shared brush keeps the tessellation it was built
    // with.
    second->setSides(8);
    EXPECT_EQ(second->sides(), 8);
    // The update ran (the shape asked its scene for new surfaces) but found the shared brush.
    EXPECT_FALSE(second->codes.empty());
    // Sends the change directly as well; the rebuild must again end with the shared brush and not
    // a new one.
    second->notification(QUADRON::CSGShape::GeometryChanged, false);
    EXPECT_EQ(second->getBrush(), first->getBrush());
    EXPECT_EQ(first->getBrush()->faces.size(), 288u);
}

TEST_F(PrimitivePartTest, ScriptsReachThePartsMethodsAndOtherInstancesAreLeftAlone)
{
    Part* part = addPart(Shapes::Box, V3(2, 3, 4));
    LUA_REGISTER::pushInstance(L, part);
    lua_setglobal(L, "part");
    // The number 3.9 is cut to kind 3, a cylinder, which turns (2, 3, 4) into (2, 3, 2). The next
    // calls give (2, 5, 2) and then (1.5, 5, 1.5), as x carries z along. The text "12" is
    // converted to the property's type.
    ASSERT_EQ(luaL_dostring(L, R"(
        part:setShape(3.9)
        part:setSizeY(5)
        part:setSizeX(1.5)
        part:setProperty("sides", "12")
    )"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(part->shape(), kind(Shapes::Cylinder));
    PrimitiveTest::expectNear(part->getSize(), V3(1.5f, 5, 1.5f));
    EXPECT_EQ(part->sides(), 12);
    EXPECT_EQ(part->getProperty("shape"), "3");

    // This shape is not a Part, so it serves as a wrong receiver for a Part method.
    CSGShapeTest::TestShape* other = addShape();
    const V3 before = other->getSize();
    LUA_REGISTER::pushInstance(L, other);
    lua_setglobal(L, "other");
    lua_getglobal(L, "part");
    // Takes the method from the part but calls it with the other shape as self. The call must
    // return without an error and leave that shape's size as it was.
    lua_getfield(L, -1, "setSizeX");
    lua_getglobal(L, "other");
    lua_pushnumber(L, 7);
    ASSERT_EQ(lua_pcall(L, 2, 0, 0), LUA_OK) << lua_tostring(L, -1);
    // Removes the part that is still on the stack below the finished call.
    lua_settop(L, 0);
    EXPECT_EQ(other->getSize(), before);

    // The part's own setProperty is checked as every script write is: the other's id is refused.
    const std::int64_t ownId = part->getInstanceID();
    // The Lua assert turns any result other than false into an error, which then fails the status
    // check.
    ASSERT_EQ(luaL_dostring(L, "assert(part:setProperty('id', other:getProperty('id')) == false)"), LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(part->getInstanceID(), ownId);
}
