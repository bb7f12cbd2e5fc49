#include "logic/csg/Part.h"
#include "logic/nodes/MapMergeBudget.h"
#include "logic/nodes/PartOperation.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/logic/world/map/MapTestSupport.h"

#include "engine/script/LuaValue.h"
#include "engine/script/TableVisitor.h"
#include "logic/instance/InstanceReference.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
using CSGShapeTest::TestShape;
using QUADRON::PartOperation;
using V3 = ZEPH::Vector3;

class PartOperationTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        // The merged shapes' cache is the process's: each case starts without the keys of the
        // cases before and gives the cache back as it found it.
        m_cacheBefore.swap(PartOperation::mergeShapesDataCache());
        PartOperation::registerClass();
        ShapeFixture::SetUp();
        // The scripts' side: every event is counted by name, its key kept.
        ASSERT_EQ(luaL_dostring(L, "events = {} keys = {} tables = {}\n"
                                   "function part_operation_event(name, key, t)\n"
                                   "  events[name] = (events[name] or 0) + 1 keys[#keys + 1] = key tables[#tables + 1] = t\n"
                                   "end"),
                  LUA_OK);
    }

    void TearDown() override
    {
        ShapeFixture::TearDown();
        m_cacheBefore.swap(PartOperation::mergeShapesDataCache());
    }

    int eventCount(const char* name)
    {
        lua_getglobal(L, "events");
        lua_getfield(L, -1, name);
        const int count = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 2);
        return count;
    }

    PartOperation* addOperation(const V3& position = V3(0, 0, 0))
    {
        PartOperation* operation = make<PartOperation>();
        operation->setPosition(position);
        operation->setParent(scene->getRoot());
        return operation;
    }

    TestShape* child(const V3& position, QUADRON::BooleanOperation operation = QUADRON::Union)
    {
        TestShape* shape = make<TestShape>();
        shape->setPosition(position);
        shape->setBooleanOperation(operation);
        return shape;
    }

private:
    std::map<ZEPH::String, PartOperation::MergeShapesData> m_cacheBefore;
};

TEST_F(PartOperationTest, OneUnitBoxChildIsMergedWhereItStands)
{
    PartOperation* operation = addOperation();
    TestShape* box = child(V3(3, 0, 0));
    operation->addCSGChild(box);
    ASSERT_NE(operation->mergeShapes(), nullptr);
    EXPECT_EQ(operation->getBrush()->faces.size(), 12u);
    EXPECT_EQ(box->getWorldTransform(), ZEPH::Transform());
    EXPECT_EQ(operation->getPosition(), V3(3, 0, 0));
    ASSERT_EQ(operation->getLocalTransforms().size(), 1u);
    EXPECT_EQ(operation->getLocalTransforms()[0], ZEPH::Transform());
    const ZEPH::Box model = operation->getModelBox();
    EXPECT_NEAR(model.vMin.x, -0.5f, 1e-5f);
    EXPECT_NEAR(model.vMax.y, 0.5f, 1e-5f);
    EXPECT_FALSE(operation->getMergeShapesDataKey().empty());
    EXPECT_EQ(eventCount("saveMergeShapesData"), 1);
    EXPECT_TRUE(operation->getCSGChildren().empty());
}

TEST_F(PartOperationTest, OnlySubtractingChildrenGiveNoBrushButStillSave)
{
    PartOperation* operation = addOperation();
    operation->setCSGChildren({child(V3(0, 0, 0), QUADRON::Subtraction), child(V3(1, 0, 0), QUADRON::Subtraction)});
    EXPECT_EQ(operation->mergeShapes(), nullptr);
    EXPECT_EQ(operation->getBrush(), nullptr);
    EXPECT_EQ(eventCount("saveMergeShapesData"), 1);
    EXPECT_EQ(addOperation()->mergeShapes(), nullptr);
    EXPECT_EQ(eventCount("saveMergeShapesData"), 1);
}

TEST_F(PartOperationTest, RecentringMovesTheOriginToTheSolidsCentre)
{
    PartOperation* operation = addOperation();
    TestShape* box = child(V3(0, 0, 0));
    box->nextBrush = CSGShapeTest::boxBrush(V3(0, 0, 0), V3(2, 2, 2));
    operation->setInnerShapes({box}, V3(1, 1, 1));
    operation->recenterShape();
    EXPECT_EQ(operation->getModelBox().vMin, V3(-1, -1, -1));
    EXPECT_EQ(operation->getModelBox().vMax, V3(1, 1, 1));
    EXPECT_EQ(operation->getPosition(), V3(1, 1, 1));
    EXPECT_EQ(operation->getLocalTransforms()[0].origin, V3(-1, -1, -1));
    for (const QUADRON::CSGBrush::Face& face : operation->getBrush()->faces)
    {
        for (const V3& corner : face.vertices)
            EXPECT_TRUE(corner.x >= -1 && corner.x <= 1 && corner.y >= -1 && corner.y <= 1);
    }
    operation->recenterShape();
    EXPECT_EQ(operation->getPosition(), V3(1, 1, 1));
}

TEST_F(PartOperationTest, SizeSettersKeepTheProportions)
{
    PartOperation* operation = addOperation();
    operation->setSize(V3(2, 1, 3));
    operation->setSizeX(4);
    EXPECT_EQ(operation->getSize(), V3(4, 2, 6));
    operation->setSize(V3(2, 1, 3));
    operation->setSizeZ(6);
    EXPECT_EQ(operation->getSize(), V3(4, 2, 6));
}

TEST_F(PartOperationTest, ASecondOperationOfTheKeySharesTheBrushWithoutAnEvent)
{
    PartOperation* first = addOperation();
    first->addCSGChild(child(V3(0, 0, 0)));
    first->mergeShapes();
    const ZEPH::String key = first->getMergeShapesDataKey();
    PartOperation::mergeShapesDataCache()[key] = {first->getBrush(), first->getLocalTransforms(), V3(1, 1, 1)};

    PartOperation* second = addOperation(V3(0, 10, 0));
    second->setMergeShapesDataKey(key);
    std::shared_ptr<QUADRON::CSGBrush> built;
    second->buildBrush(built);
    EXPECT_EQ(built, first->getBrush());
    EXPECT_EQ(second->getLocalTransforms(), first->getLocalTransforms());
    EXPECT_EQ(eventCount("saveMergeShapesData"), 1);
}

// The clocks lie past the machine's and go forward: an earlier reading than the last id's would
// go on from that id.
TEST(PartOperationKeys, KeysFollowTheClockAndTheSequence)
{
    // 2042 and 2061 in microseconds since 1970: the shifted clock's top bit is clear, then set.
    const std::uint64_t in2042 = 2300000000000000ull;
    const std::uint64_t in2061 = 2900000000000000ull;
    EXPECT_NE(PartOperation::makeMergeShapesDataKey(in2042).front(), '-');
    EXPECT_EQ(PartOperation::makeMergeShapesDataKey(in2061).front(), '-');
    const std::int64_t a = std::stoll(PartOperation::makeMergeShapesDataKey(in2061 + 7).c_str());
    const std::int64_t b = std::stoll(PartOperation::makeMergeShapesDataKey(in2061 + 7).c_str());
    EXPECT_EQ(a & 0x3FFF, 1);
    EXPECT_EQ(b, a + 1);
}
}

namespace
{
class PartOperationLoadTest : public PartOperationTest
{
protected:
    void SetUp() override
    {
        PartOperationTest::SetUp();
        ASSERT_EQ(luaL_dostring(L, "loads = 0\n"
                                   "function part_operation_event(name, key, brush, extra)\n"
                                   "  if name ~= 'loadBrushData' then return end\n"
                                   "  loads = loads + 1\n"
                                   "  if key == 'raising' then\n"
                                   "    local raising = setmetatable({}, {__index = function() error('no') end})\n"
                                   "    brush.vertices = {raising, raising, raising}\n"
                                   "    return\n"
                                   "  end\n"
                                   "  brush.vertices = {{x = 0, y = 0, z = 0}, {x = 0, y = 1, z = 0}, {x = 1, y = 0, z = 0}}\n"
                                   "  extra.tillBaseScale = {x = 2, y = 3}\n"
                                   "end"),
                  LUA_OK);
    }

    int loads()
    {
        lua_getglobal(L, "loads");
        const int count = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return count;
    }
};

TEST_F(PartOperationLoadTest, TheScriptsGiveTheBrushOfAnUncachedKey)
{
    PartOperation* operation = addOperation();
    operation->setMergeShapesDataKey("loaded-key");
    std::shared_ptr<QUADRON::CSGBrush> built;
    operation->buildBrush(built);
    EXPECT_EQ(loads(), 1);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->faces.size(), 1u);
    EXPECT_EQ(operation->getTillBaseScale(), V3(2, 3, 0));
    const auto cached = PartOperation::mergeShapesDataCache().find("loaded-key");
    ASSERT_NE(cached, PartOperation::mergeShapesDataCache().end());
    EXPECT_EQ(cached->second.brush, built);
}

// Each key a map or a script names kept its brush for the rest of the process, also after its
// operations went: a script's loop of operations under new keys held brushes without end. Those
// no operation holds are let go as the cache grows; a held one stays.
TEST_F(PartOperationLoadTest, BrushesNoOperationHoldsAreLetGoAsTheCacheGrows)
{
    PartOperation* kept = addOperation();
    kept->setMergeShapesDataKey("kept");
    std::shared_ptr<QUADRON::CSGBrush> built;
    kept->buildBrush(built);
    constexpr std::size_t Keys = 3 * PartOperation::MergeShapesSweepSize;
    for (std::size_t i = 0; i < Keys; ++i)
    {
        PartOperation* passing = addOperation();
        passing->setMergeShapesDataKey(ZEPH::String(("passing-" + std::to_string(i)).c_str()));
        std::shared_ptr<QUADRON::CSGBrush> brush;
        passing->buildBrush(brush);
        passing->destroy();
        sceneManager.processRemoveList();
    }
    EXPECT_EQ(loads(), static_cast<int>(Keys) + 1);
    EXPECT_LE(PartOperation::mergeShapesDataCache().size(), PartOperation::MergeShapesSweepSize);
    const auto cached = PartOperation::mergeShapesDataCache().find("kept");
    ASSERT_NE(cached, PartOperation::mergeShapesDataCache().end());
    EXPECT_EQ(cached->second.brush, kept->getBrush());
}

TEST_F(PartOperationLoadTest, ARaisingTableIsRefusedAndTheChildrenMergedInstead)
{
    PartOperation* operation = addOperation();
    operation->setMergeShapesDataKey("raising");
    operation->addCSGChild(child(V3(0, 0, 0)));
    std::shared_ptr<QUADRON::CSGBrush> built;
    operation->buildBrush(built);
    EXPECT_EQ(loads(), 1);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->faces.size(), 12u);
}

TEST_F(PartOperationLoadTest, TransformsComeFromTheChildrenWhenTheTextsDoNotMatchThem)
{
    PartOperation* operation = addOperation();
    operation->setCSGChildren({child(V3(1, 0, 0)), child(V3(2, 0, 0)), child(V3(4, 1, 0))});
    ASSERT_EQ(luaL_dostring(L, "return {local_transform = {'1 0 0 0 1 0 0 0 1 5 6 7', '1 0 0 0 1 0 0 0 1 0 0 0'}}"),
              LUA_OK);
    operation->loadAdditionalData(LUA_REGISTER::TableVisitor(L, -1, true));
    const std::vector<ZEPH::Transform>& locals = operation->getLocalTransforms();
    ASSERT_EQ(locals.size(), 3u);
    EXPECT_EQ(locals[0].origin, V3(0, 0, 0));
    EXPECT_EQ(locals[1].origin, V3(1, 0, 0));
    EXPECT_EQ(locals[2].origin, V3(3, 1, 0));
    EXPECT_EQ(operation->getTillBaseScale(), V3(1, 1, 1));

    // One text a child: the texts, a short one filled from the identity.
    PartOperation* two = addOperation();
    two->setCSGChildren({child(V3(1, 0, 0)), child(V3(2, 0, 0))});
    ASSERT_EQ(luaL_dostring(L, "return {local_transform = {'1 0 0 0 1 0 0 0 1 5 6 7', '2 0'}}"), LUA_OK);
    two->loadAdditionalData(LUA_REGISTER::TableVisitor(L, -1, true));
    ASSERT_EQ(two->getLocalTransforms().size(), 2u);
    EXPECT_EQ(two->getLocalTransforms()[0].origin, V3(5, 6, 7));
    EXPECT_EQ(two->getLocalTransforms()[1].origin, V3(0, 0, 0));
    EXPECT_EQ(two->getLocalTransforms()[1].basis.getScale().y, 1.0f);
}
}

namespace
{
std::string objectOf(QUADRON::Instance* instance)
{
    return "Instance.getByRuntimeId(" + std::to_string(instance->getRuntimeID()) + ")";
}

TEST_F(PartOperationTest, ScriptsMergeAndReadTheDataBack)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("PartOperation");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    PartOperation* operation = PartOperation::castToPartOperation(made);
    ASSERT_NE(operation, nullptr);
    operation->setParent(scene->getRoot());
    TestShape* box = child(V3(3, 0, 0));
    box->setProperty("useAnchor", "true");
    const std::string self = objectOf(operation);
    const std::string chunk = "local op = " + self + "\n"
                              "op:setCSGChildren({" + objectOf(box) + ", 5, 'x'})\n"
                              "assert(op:mergeShapes() ~= nil)\n"
                              "assert(op:mergeShapes() == nil)\n"
                              "local data = {}\n"
                              "op:getMergeShapesDataAsTable({" + objectOf(box) + "}, data)\n"
                              "assert(#data.brushData.vertices == 36)\n"
                              "assert(data.basicShapesData[1].class ~= nil)\n"
                              "assert(data.basicShapesData[1].properties.useAnchor == 'true')\n"
                              "assert(data.additionalData.local_transform[1] == '1 0 0 0 1 0 0 0 1 0 0 0')\n"
                              "assert(op:getFixedPosition().x == 3)\n"
                              "return op:getMergeShapesDataKey()";
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tostring(L, -1), operation->getMergeShapesDataKey());
    lua_pop(L, 1);
}
}

namespace
{
// Scripts name the shapes to merge one call and merge them another: a shape may go between.
TEST_F(PartOperationTest, AChildDeletedBeforeTheMergeIsLeftOut)
{
    PartOperation* operation = addOperation();
    TestShape* gone = child(V3(0, 0, 0));
    operation->setCSGChildren({gone, child(V3(3, 0, 0))});
    operation->addCSGChild(gone);
    gone->destroy();
    sceneManager.processRemoveList();
    ASSERT_NE(operation->mergeShapes(), nullptr);
    EXPECT_EQ(operation->getBrush()->faces.size(), 12u);
    EXPECT_EQ(operation->getPosition(), V3(3, 0, 0));
}

// An operation whose key names no stored brush merges its children to make one; a child that is
// that operation, or an operation merging it back, made the merge call itself for ever.
TEST_F(PartOperationTest, AnOperationIsNeverMergedIntoItself)
{
    PartOperation* operation = addOperation();
    operation->addCSGChild(operation);
    operation->setCSGChildren({operation});
    EXPECT_TRUE(operation->getCSGChildren().empty());

    PartOperation* first = addOperation();
    PartOperation* second = addOperation(V3(5, 0, 0));
    first->setMergeShapesDataKey("first-without-data");
    second->setMergeShapesDataKey("second-without-data");
    first->setCSGChildren({second, child(V3(1, 0, 0))});
    second->addCSGChild(first);
    ASSERT_NE(first->mergeShapes(), nullptr);
    EXPECT_EQ(first->getBrush()->faces.size(), 12u);
    EXPECT_TRUE(first->getCSGChildren().empty());
}

// A split shape's entry into the scene reaches scripts, which may close the operation's map and
// with it the scene: the split ends there, and the shapes not yet moved go with the operation.
TEST_F(PartOperationTest, AMapClosedWhenASplitShapeEntersItsSceneEndsTheSplit)
{
    world->setMapManager(std::make_unique<MapTest::MakingMapManager>());
    QUADRON::MapInstance* closing = world->createMap(40, "closing", false);
    ASSERT_NE(closing, nullptr);
    PartOperation* operation = make<PartOperation>();
    operation->setParent(closing->obtainScene()->getRoot());
    TestShape* first = child(V3(1, 0, 0));
    TestShape* second = child(V3(2, 0, 0));
    LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, closing);
    lua_setglobal(L, "closing");
    LUA_REGISTER::pushInstance(L, first);
    lua_setglobal(L, "first");
    ASSERT_EQ(luaL_dostring(L, "heard = 0\n"
                               "function scene_event(instance, name) heard = heard + 1 closing:close() end\n"
                               "first:subscribeSceneEvent('enter_scene')"),
              LUA_OK)
        << lua_tostring(L, -1);
    operation->splitShapes({first, second});
    EXPECT_EQ(world->findMapInstance(40), nullptr);
    EXPECT_EQ(eval("heard"), "1");
    EXPECT_TRUE(operation->getRemoved());
    EXPECT_TRUE(second->getRemoved());
    EXPECT_EQ(second->getParent(), nullptr);
}
}

namespace
{
// Two spheres of division 60 (172,800 faces each) nearly in one place: the merge would compare some
// 3e10 face pairs, a native call of minutes that the script time bound never sees.
class PartOperationBudgetTest : public PartOperationTest
{
protected:
    void SetUp() override
    {
        PartOperationTest::SetUp();
        LogCapture::install();
        QUADRON::Part::registerClass();
    }

    std::vector<QUADRON::CSGShape*> costlySpheres()
    {
        std::vector<QUADRON::CSGShape*> spheres;
        for (const V3& position : {V3(1, 0, 0), V3(1, 0.05f, 0)})
        {
            QUADRON::Part* sphere = make<QUADRON::Part>();
            sphere->setShape(static_cast<std::int32_t>(QUADRON::Shapes::Sphere));
            sphere->setSphereDivision(60);
            sphere->setPosition(position);
            spheres.push_back(sphere);
        }
        return spheres;
    }

    static constexpr const char* refusal = "too costly to merge";
};

TEST_F(PartOperationBudgetTest, AMergeTooCostlyIsRefusedAndTheOperationKeepsItsChildren)
{
    PartOperation* operation = addOperation(V3(7, 0, 0));
    const std::vector<QUADRON::CSGShape*> spheres = costlySpheres();
    operation->setCSGChildren(spheres);
    const std::size_t logged = LogCapture::countContaining(refusal);
    const std::shared_ptr<QUADRON::CSGBrush> had = operation->getBrush();
    EXPECT_EQ(operation->mergeShapes(), nullptr);
    EXPECT_EQ(LogCapture::countContaining(refusal), logged + 1);
    EXPECT_EQ(operation->getBrush(), had);
    EXPECT_EQ(operation->getPosition(), V3(7, 0, 0));
    EXPECT_EQ(spheres[1]->getPosition(), V3(1, 0.05f, 0));
    EXPECT_EQ(operation->getCSGChildren().size(), 2u);
    EXPECT_EQ(eventCount("saveMergeShapesData"), 0);

    // Saved with a key the scripts have no data for: it loads without its merge, its children kept.
    operation->setMergeShapesDataKey("saved-too-costly");
    std::shared_ptr<QUADRON::CSGBrush> built;
    operation->buildBrush(built);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->faces.empty());
    EXPECT_EQ(LogCapture::countContaining(refusal), logged + 2);
    EXPECT_EQ(operation->getCSGChildren().size(), 2u);

    // And through the scripts' own call: nil.
    const std::string chunk = "return Instance.getByRuntimeId(" + std::to_string(operation->getRuntimeID()) +
                              "):setInnerShapes({Instance.getByRuntimeId(" +
                              std::to_string(spheres[0]->getRuntimeID()) + "), Instance.getByRuntimeId(" +
                              std::to_string(spheres[1]->getRuntimeID()) + ")}, {x = 1, y = 1, z = 1}) == nil";
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(LogCapture::countContaining(refusal), logged + 3);
}

// An operation built from its children merges them when its brush is asked for: nested in another
// operation, its refused merge refuses the outer one too, which would otherwise go on and spend a
// budget of its own, and so on for every level a script nests.
TEST_F(PartOperationBudgetTest, ARefusedChildOperationRefusesTheMergeAroundIt)
{
    PartOperation* outer = addOperation();
    PartOperation* inner = addOperation();
    inner->setMergeShapesDataKey("inner-too-costly");
    inner->setCSGChildren(costlySpheres());
    outer->setCSGChildren({inner, child(V3(3, 0, 0))});
    const std::size_t logged = LogCapture::countContaining(refusal);
    EXPECT_EQ(outer->mergeShapes(), nullptr);
    EXPECT_EQ(LogCapture::countContaining(refusal), logged + 2);
    EXPECT_EQ(outer->getCSGChildren().size(), 2u);
    EXPECT_EQ(eventCount("saveMergeShapesData"), 0);
}

// Each saved operation a map loads merges within its own budget, but how many a map saves is the
// file's choice: past the map's budget the rest load with an empty brush, their children kept,
// and the next tick logs how many did, once.
TEST_F(PartOperationBudgetTest, SavedOperationsPastTheMapsBudgetLoadWithAnEmptyBrush)
{
    const auto savedOperation = [this](const std::string& key) {
        PartOperation* operation = addOperation();
        operation->setMergeShapesDataKey(key.c_str());
        operation->setCSGChildren({child(V3(0, 0, 0)), child(V3(0.5f, 0.25f, 0))});
        return operation;
    };
    // What one such operation takes, in a map whose budget nothing spends.
    QUADRON::MapMergeBudget& unbounded = QUADRON::MapMergeBudget::of(*scene, std::numeric_limits<std::uint64_t>::max());
    std::shared_ptr<QUADRON::CSGBrush> built;
    savedOperation("probe")->buildBrush(built);
    const std::uint64_t one = unbounded.budget().taken();
    ASSERT_GT(one, 0u);

    // The next map's load, with room for two and a half.
    sceneManager.releaseScene(scene);
    scene = map->obtainScene();
    QUADRON::MapMergeBudget::of(*scene, one * 5 / 2);
    const std::size_t logged = LogCapture::countContaining(refusal);
    const std::string spent = "2 saved part operations loaded with an empty brush";
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        PartOperation* operation = savedOperation("saved-" + std::to_string(i));
        operation->buildBrush(built);
        ASSERT_NE(built, nullptr);
        // A merge takes the children in; a refused one keeps them, to be merged again.
        EXPECT_EQ(built->faces.empty(), i >= 2);
        EXPECT_EQ(operation->getCSGChildren().size(), i >= 2 ? 2u : 0u);
    }
    // The third passed the budget as it merged and says so; the two after it did not try.
    EXPECT_EQ(LogCapture::countContaining(refusal), logged + 1);
    EXPECT_EQ(LogCapture::countContaining(spent), 0u);
    scene->tick();
    scene->tick();
    EXPECT_EQ(LogCapture::countContaining(spent), 1u);
}
}
