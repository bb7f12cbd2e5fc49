/*
 * Checks how a CSG shape's properties behave when they are set through C++ setters, property text
 * and Lua. A change can show up in three places: the property's dirty mark, the deferred signal
 * queue and the notification codes that TestShape records. Each test makes a fresh shape, applies
 * values and compares those places with what the getters return. Queued signals reach the shape
 * only when a test calls deliverQueued, so checks on the queue come before that call. The rest
 * covers volume, collider builds, static batching and the anchor.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/InstanceReference.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/logic/instance/DeferredSignalQueue.h"

#include <cmath>
#include <string>
#include <vector>

namespace CSGShapeTest
{
namespace
{
class CSGShapePropertiesTest : public ShapeFixture
{
protected:
    void SetUp() override
    {
        // The base fixture registers the shape class and prepares the world first; the queue is
        // then in place before any test makes a shape.
        ShapeFixture::SetUp();
        deferred.install();
    }

    // Delivers what the deferred queue holds, as the next tick would.
    void deliverQueued() { deferred.deliver(); }

    // TestShape appends every notification code to its list before passing it on, so this counts
    // how often a code arrived since the shape was made.
    static int count(const std::vector<int>& codes, int code)
    {
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }

    InstanceTest::DeferredSignalQueue deferred;
    // An alias of the queue's own list, not a copy, so it grows and empties with it. The second
    // member of an entry is the signal id.
    std::vector<std::pair<std::int64_t, std::int32_t>>& queued = deferred.queued;
};

TEST_F(CSGShapePropertiesTest, TwelvePropertiesFollowTheBasePartsWithTheirDeclaredDefaults)
{
    struct Case
    {
        const char* name;
        const char* typeName;
        const char* declared;
        // What getProperty reads once the value has been read back from the shape.
        const char* constructed;
    };
    // The order matters: row i is compared with the class property at index first + i, so a
    // property registered in another place needs its row moved too.
    const Case cases[] = {
        {"booleanOperation", "BooleanOperation", "0", "0"},
        {"staticBatchNo", "ZEPH::String", "", ""},
        {"materialTexture", "ZEPH::String", "", "part_suliao.tga"},
        {"materialOffset", "ZEPH::Vector3", "x:1 y:1 z:1", "x:1 y:1 z:1"},
        {"materialColor", "ZEPH::Color", "r:1 g:1 b:1 a:1", "r:1 g:1 b:1 a:1"},
        {"materialAlpha", "float", "0", "1"},
        {"customThreshold", "float", "1", "1"},
        {"collisionFidelity", "CollisionFidelity", "0", "0"},
        {"collisionUniqueKey", "ZEPH::String", "", ""},
        {"bloom", "bool", "false", "false"},
        {"customColor", "ZEPH::Color", "r:1 g:1 b:1 a:1", "r:1 g:1 b:1 a:1"},
        {"batchType", "BatchType", "None", "Static"},
    };
    // Inherited properties take the lower indices, so the base class's count is the index of the
    // shape's first own property.
    const std::size_t first = ClassDB::getPropertyCount("BasePart");
    // An assertion that stops the test, because a wrong count would make the indexed lookups below
    // meaningless.
    ASSERT_EQ(ClassDB::getPropertyCount("CSGShape"), first + std::size(cases));
    TestShape* shape = newShape();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        QUADRON::InstanceProperty* property = ClassDB::getClassProperty("CSGShape", static_cast<std::uint8_t>(first + i));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getName(), c.name);
        EXPECT_EQ(property->getTypeName(), c.typeName);
        EXPECT_EQ(property->getDefaultText(), c.declared);
        // The value store is empty: the declared default, whatever the shape holds.
        EXPECT_EQ(shape->getProperty(c.name), c.declared);
    }
    // A first change makes every value read from the shape.
    shape->markPropertyChanged("bloom");
    // Marking one property is enough for all rows. Three now differ from their declared text:
    // materialTexture, materialAlpha (0 becomes 1) and batchType (None becomes Static).
    for (const Case& c : cases)
        EXPECT_EQ(shape->getProperty(c.name), c.constructed) << c.name;
    EXPECT_EQ(shape->getMaterialPath(), "part_suliao.tga");
    // The class is registered but cannot be created by name, which is why the tests use the
    // TestShape subclass.
    EXPECT_EQ(QUADRON::Instance::createInstance("CSGShape"), nullptr);
    EXPECT_TRUE(shape->isA("CSGShape"));
    EXPECT_TRUE(shape->isA("BasePart"));
    EXPECT_EQ(QUADRON::CSGShape::castToCSGShape(shape), shape);
    EXPECT_EQ(QUADRON::CSGShape::castToCSGShape(probe("plain")), nullptr);
}

TEST_F(CSGShapePropertiesTest, EqualValuesReportNothingAndNewOnesReportOnce)
{
    TestShape* shape = newShape();
    // The field holds the texture the declared default hides: setting it is no change.
    shape->setMaterialPath("part_suliao.tga");
    EXPECT_FALSE(shape->isPropertyDirty("materialTexture"));
    EXPECT_TRUE(queued.empty());
    // NaN is unequal even to itself, so a plain inequality test would take it for a new value; the
    // setters must not report it.
    shape->setAlpha(std::nanf(""));
    shape->setUV(ZEPH::Vector3(1, std::nanf(""), 1));
    EXPECT_FALSE(shape->isPropertyDirty("materialAlpha"));
    EXPECT_FALSE(shape->isPropertyDirty("materialOffset"));
    // customColor and materialColor share one colour: writing the first changes getColor and marks
    // the second dirty.
    shape->setProperty("customColor", "r:0.5 g:1 b:1 a:1");
    EXPECT_FLOAT_EQ(shape->getColor().r, 0.5f);
    EXPECT_TRUE(shape->isPropertyDirty("materialColor"));
    EXPECT_EQ(shape->getProperty("customColor"), "r:0.5 g:1 b:1 a:1");
    // The single entry also proves that the equal texture path and both NaN values queued nothing.
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().second, QUADRON::Signals::update_material.getId());
}

TEST_F(CSGShapePropertiesTest, MaterialChangesOfOneTickGiveOneNotification)
{
    TestShape* shape = newShape();
    shape->setColor(ZEPH::Color(1, 0, 0, 1));
    shape->setBloom(true);
    shape->setCustomThreshold(0.25f);
    // Three different setters share one queued entry; the pending flag stays set until that entry
    // is delivered.
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_TRUE(shape->isMaterialNotifyPending());
    deliverQueued();
    EXPECT_EQ(count(shape->codes, QUADRON::CSGShape::MaterialChanged), 1);
    EXPECT_FALSE(shape->isMaterialNotifyPending());
    // The next change queues again.
    shape->setMaterialPath("stone.png");
    EXPECT_EQ(queued.size(), 1u);
}

TEST_F(CSGShapePropertiesTest, BatchTypeReadsOnlyExactNames)
{
    struct Case
    {
        const char* text;
        ZEPH::BatchType stored;
    };
    // Each refused text follows an accepted one, so None shows that the value was reset and not
    // merely left from before. "10" is refused as text although the number 10 means Dynamic to a
    // script.
    const Case cases[] = {{"Dynamic", ZEPH::BatchType::Dynamic},
                          {"dynamic", ZEPH::BatchType::None},
                          {"Static", ZEPH::BatchType::Static},
                          {"10", ZEPH::BatchType::None}};
    TestShape* shape = newShape();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        shape->setProperty("batchType", c.text);
        EXPECT_EQ(shape->getBatchType(), c.stored);
    }
    // A number without a name reads as None. This setter does not mark its property, so the
    // explicit mark makes the text be read from the shape again.
    shape->setBatchType(static_cast<ZEPH::BatchType>(3));
    shape->markPropertyChanged("batchType");
    EXPECT_EQ(shape->getProperty("batchType"), "None");
}

TEST_F(CSGShapePropertiesTest, SomeSettersNeverReport)
{
    // In the editor a batch name leaves the anchor alone, which would report itself.
    world->setEditor(true);
    TestShape* shape = newShape();
    shape->setBatchType(ZEPH::BatchType::Dynamic);
    shape->setCollisionUniqueKey("key");
    shape->setStaticBatchNo("batch");
    for (const char* name : {"batchType", "collisionUniqueKey", "staticBatchNo"})
        EXPECT_FALSE(shape->isPropertyDirty(name)) << name;
    EXPECT_FALSE(shape->getUseAnchor());
    // Outside the editor a batched part is held anchored, and let go with its batch.
    world->setEditor(false);
    shape->setStaticBatchNo("other");
    EXPECT_TRUE(shape->getUseAnchor());
    shape->setStaticBatchNo("");
    EXPECT_FALSE(shape->getUseAnchor());
}

TEST_F(CSGShapePropertiesTest, CollisionFidelityRebuildsTheColliderOnlyWhenItChanges)
{
    TestShape* shape = addShape();
    // Taken after the shape entered the scene, so builds made on entry do not count. Text "0"
    // equals the current value and adds none; "1" adds exactly one.
    const int builds = shape->colliderBuilds;
    shape->setProperty("collisionFidelity", "0");
    EXPECT_EQ(shape->colliderBuilds, builds);
    shape->setProperty("collisionFidelity", "1");
    EXPECT_EQ(shape->colliderBuilds, builds + 1);
    EXPECT_EQ(shape->getCollisionFidelity(), QUADRON::CollisionFidelity::Box);
    EXPECT_EQ(shape->getProperty("collisionFidelity"), "1");
}

TEST_F(CSGShapePropertiesTest, BooleanOperationNotifiesAndKeepsUnknownValues)
{
    TestShape* shape = newShape();
    shape->setProperty("booleanOperation", "2");
    shape->setProperty("booleanOperation", "7");
    // One notification for 2 and one for 7. The unknown 7 is stored as it is, not clamped or
    // reset.
    EXPECT_EQ(count(shape->codes, QUADRON::CSGShape::BooleanOperationChanged), 2);
    EXPECT_EQ(shape->getProperty("booleanOperation"), "7");
}

TEST_F(CSGShapePropertiesTest, VolumeAndEmptinessFollowTheBoxes)
{
    TestShape* shape = newShape();
    // Outside the scene the shape has no brush yet, so it counts as empty, while its volume is
    // still that of the unit box.
    EXPECT_EQ(shape->getVolume(), 1.0f);
    EXPECT_TRUE(shape->isEmpty());
    EXPECT_TRUE(shape->isMeshEmpty());
    TestShape* placed = addShape(ZEPH::Vector3(0, 5, 0));
    placed->setScale(ZEPH::Vector3(2, 3, 4));
    EXPECT_FALSE(placed->isEmpty());
    EXPECT_FALSE(placed->isMeshEmpty());
    // The unit box scaled by 2, 3 and 4 gives 2 * 3 * 4 = 24.
    EXPECT_FLOAT_EQ(placed->getVolume(), 24.0f);
}

TEST_F(CSGShapePropertiesTest, StaticBatchingFollowsTheWorldSwitches)
{
    TestShape* shape = newShape();
    EXPECT_FALSE(shape->isStaticBatch());
    EXPECT_FALSE(shape->canJoinStaticBatch());
    shape->setStaticBatchNo("walls");
    // Games batch parts only when their setting says so; the editor by default.
    EXPECT_FALSE(shape->isStaticBatch());
    world->setEditor(true);
    EXPECT_TRUE(shape->isStaticBatch());
    EXPECT_TRUE(shape->canStaticBatch());
    world->setEditor(false);
    reconfigure(R"({"partGameStaticBatch": true})");
    EXPECT_TRUE(shape->isStaticBatch());
    EXPECT_TRUE(shape->canJoinStaticBatch());
    // Half transparency alone bars the shape from joining a batch, though its batch name and the
    // setting are unchanged.
    shape->setAlpha(0.5f);
    EXPECT_FALSE(shape->canJoinStaticBatch());
    EXPECT_FALSE(shape->isReadyForAutoBatch());
    EXPECT_TRUE(shape->getBatchAfterBuild());
}

TEST_F(CSGShapePropertiesTest, ScriptsReachTheTwentyMethods)
{
    TestShape* shape = addShape();
    LUA_REGISTER::pushInstance(L, shape);
    lua_setglobal(L, "shape");
    // The fraction in 10.7 is dropped, giving 10. The colour has no alpha and the UV table no z,
    // so the checks below also cover the values filled in: 1 and 0.
    ASSERT_EQ(luaL_dostring(L, R"(
        shape:setBatchType(10.7)
        shape:setBooleanOperation(2)
        shape:setMaterialPath("wood.png")
        shape:setAlpha(0.5)
        shape:setColor({0.25, 0.5, 0.75})
        shape:setUV({x = 2, y = 3})
        shape:setCollisionUniqueKey("k")
        shape:setScreenSpaceCullStartDis(10)
        shape:setScreenSpaceCullRatioSQ(0.5)
        shape:setViewDistance(64)
        shape:updateShape()
    )"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(shape->getBatchType(), ZEPH::BatchType::Dynamic);
    EXPECT_EQ(eval("shape:getBooleanOperation()"), "2");
    EXPECT_EQ(shape->getMaterialPath(), "wood.png");
    EXPECT_FLOAT_EQ(shape->getAlpha(), 0.5f);
    EXPECT_EQ(shape->getColor().a, 1.0f);
    EXPECT_EQ(shape->getColor().b, 0.75f);
    EXPECT_EQ(shape->getUV(), ZEPH::Vector3(2, 3, 0));
    EXPECT_EQ(shape->getCollisionUniqueKey(), "k");
    EXPECT_EQ(eval("shape:getScreenSpaceCullStartDis()"), "10.0");
    EXPECT_EQ(eval("shape:getScreenSpaceCullRatioSQ()"), "0.5");
    EXPECT_EQ(eval("shape:getViewDistance()"), "64.0");
    EXPECT_EQ(eval("shape:isEmpty()"), "false");
    EXPECT_EQ(eval("shape:isStaticBatch()"), "false");
    // Unlike the three-number colour above, a fourth number is taken as the alpha.
    ASSERT_EQ(luaL_dostring(L, "shape:setCustomColor({1, 1, 1, 0.5})"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(shape->getColor().a, 0.5f);
    // Three points make one triangle, hence one face; coordinates absent from a point's table are
    // accepted.
    ASSERT_EQ(luaL_dostring(L, "shape:buildCustomBrush({{x=0},{x=1},{y=1}}, {}, {3})"), LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_TRUE(shape->hasCustomBrush());
    EXPECT_EQ(shape->getBrush()->faces.size(), 1u);
    EXPECT_EQ(eval("shape:outputShapeObj('/tmp/escape.obj')"), "false");
}
}
}
