#include "engine/script/LuaValue.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/logic/world/object/ScriptChunkResult.h"
#include "tests/logic/world/object/TestEntity.h"

#include <memory>
#include <string>
#include <vector>

namespace ObjectTest
{
namespace
{
using QUADRON::Object;
using ZEPH::Vector3;

// The missile kind as spheres and scripts see it.
class TestMissile : public Object
{
public:
    TestMissile(QUADRON::World* world, std::int32_t id) : Object(nullptr, world, id) {}
    std::int32_t getTypeCode() const override { return 10; }
    std::string getClassName() const override { return "Missile"; }
};

// A movable node of no object kind.
class PlainNode : public QUADRON::MovableNode
{
public:
    ~PlainNode() override { markRemoved(); }
    QUADRON::SweepResult sweep(const Vector3&, const Vector3&) override { return {}; }
};

// The names of the script class "Object", in the order they are bound.
const char* const ObjectNames[] = {
    "TypeName", "world", "objID", "ownerId", "getCfgID", "getCfgName", "rotateBoundingBox", "setRotationYaw",
    "setRotationPitch", "setRotationRoll", "setRotation", "setAxisRotation", "rotate", "getRotationYaw",
    "getRotationPitch", "getRotationRoll", "getBoundingBox", "getAxisRotation", "setPosition", "setMapID",
    "setIgnoreBlocks", "onCfgChanged", "createObjectSphere", "removeObjectSphere", "getObjectSphereInside",
    "setMoveCollisionFilterMask", "getCollisionList", "updateObjectSphereAll", "setBoundingVolume",
    "setCollisionGroup", "setCollisionMask", "setCollisionGroupAndMask", "getCollisionGroup", "getCollisionMask",
    "checkEntityCollision", "moveUntilCollide", "collideTestClosest", "scaleObject", "getMoveNode",
    "getBoolProperty", "setBoolProperty", "getIntProperty", "setIntProperty", "getFloatProperty",
    "setFloatProperty", "getStringProperty", "setStringProperty", "getPosition"};

// One entity, one dropped item and one missile of the world, the globals "entity", "item" and
// "missile" in its scripts.
class ObjectScriptClass : public MapTest::MapFixture
{
protected:
    void SetUp() override
    {
        QUADRON::registerEntityScriptClass();
        MapFixture::SetUp();
        L = world->getLuaState();
        entity = new ObjectTestKinds::TestEntity(world.get(), 1);
        item = new QUADRON::DropItem(world.get(), 2);
        missile = new TestMissile(world.get(), 3);
        setGlobal("entity", entity);
        setGlobal("item", item);
        setGlobal("missile", missile);
    }

    void TearDown() override
    {
        map.reset();
        MapFixture::TearDown(); // the world deletes its objects
    }

    void setGlobal(const char* name, Object* object)
    {
        LUA_REGISTER::LuaValue<Object*>::push(L, object);
        lua_setglobal(L, name);
    }

    // The chunk's one result as text ("nil" for nil), or the error text.
    std::string evaluate(const std::string& chunk) { return scriptChunkResult(L, chunk); }

    lua_State* L = nullptr;
    Object* entity = nullptr;
    Object* item = nullptr;
    Object* missile = nullptr;
    std::unique_ptr<MapTest::TestMap> map;
};

TEST_F(ObjectScriptClass, TheClassTableHoldsEveryNameUnderTheParentMovableNode)
{
    EXPECT_EQ(evaluate("return rawget(Object, '__parent0')"), "MovableNode");
    for (const char* name : ObjectNames)
    {
        SCOPED_TRACE(name);
        EXPECT_NE(evaluate(std::string("return type(rawget(Object, '") + name + "'))"), "nil");
    }
    // Methods are closures over their operation; collideTestClosest is a plain function.
    EXPECT_EQ(evaluate("return debug.getupvalue(rawget(Object, 'getCfgID'), 1) ~= nil"), "true");
    EXPECT_EQ(evaluate("return debug.getupvalue(rawget(Object, 'collideTestClosest'), 1) == nil"), "true");
    EXPECT_EQ(evaluate("return rawget(Object, 'new')"), "nil");
    // Names of the parent are found through it; the own ones hide the parent's.
    EXPECT_EQ(evaluate("return rawget(Object, 'getWorldAABB') == nil and type(item.getWorldAABB)"), "function");
    EXPECT_EQ(evaluate("return item.setPosition == rawget(Object, 'setPosition')"), "true");
}

TEST_F(ObjectScriptClass, TypeNameAnswersTheKindAndRefusesAWrite)
{
    const struct
    {
        const char* global;
        const char* typeName;
    } cases[] = {{"entity", "Entity"}, {"item", "DropItem"}, {"missile", "Missile"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.global);
        const std::string object = c.global;
        EXPECT_EQ(evaluate("return " + object + ".TypeName"), c.typeName);
        const std::string write = evaluate("local ok, message = pcall(function() " + object +
                                           ".TypeName = 'x' end) return tostring(ok) .. ' ' .. message");
        EXPECT_NE(write.find("false"), std::string::npos) << write;
        EXPECT_NE(write.find("'TypeName' is a read-only property"), std::string::npos) << write;
        EXPECT_EQ(evaluate("return " + object + ".TypeName"), c.typeName);
    }
}

TEST_F(ObjectScriptClass, ArgumentsAndResultsAreConvertedAsScriptsExpect)
{
    // Booleans from numbers and strings: only a number other than 0 is true.
    map = std::make_unique<MapTest::TestMap>(7, world.get());
    map->joinObject(item);
    map->joinObject(entity);
    ASSERT_EQ(evaluate("calls = 0 function object_call() calls = calls + 1 end return 0"), "0");
    const struct
    {
        const char* flag;
        const char* calls;
    } flags[] = {{"2", "1"}, {"0", "1"}, {"'x'", "1"}, {"true", "2"}};
    for (const auto& f : flags)
    {
        SCOPED_TRACE(f.flag);
        EXPECT_EQ(evaluate("return item:createObjectSphere(1, 5, 6, 2, {x = 0, y = 0, z = 0})"), "true");
        EXPECT_EQ(evaluate(std::string("return tostring(item:removeObjectSphere(1, ") + f.flag + ")) .. calls"),
                  std::string("true") + f.calls);
    }
    map->leaveObject(item);
    map->leaveObject(entity);

    // A box as {1, minimum, maximum}; without a collider none. A position at the largest float: no
    // vector.
    EXPECT_EQ(evaluate("local b = item:getBoundingBox() return b[1] .. ' ' .. type(b[2]) .. ' ' .. type(b[3])"),
              "1 table table");
    item->setBoundingVolume(ZEPH::String("None"), 0, 0, 0);
    EXPECT_EQ(evaluate("return item:getBoundingBox()"), "nil");
    EXPECT_EQ(evaluate("return item:getAxisRotation().w"), "1.0");
    item->MovableNode::setPosition(Vector3(Object::UnsetComponent, 0, 0));
    EXPECT_EQ(evaluate("return item:getPosition()"), "nil");
    item->MovableNode::setPosition(Vector3(1, 2, 3));
    EXPECT_EQ(evaluate("local p = item:getPosition() return p.x .. p.y .. p.z"), "1.02.03.0");

    // The unused boolean of setRotationYaw changes nothing.
    ASSERT_EQ(evaluate("entity:setRotationYaw(30, false) missile:setRotationYaw(30, true) return 0"), "0");
    EXPECT_EQ(entity->getRotationYaw(), missile->getRotationYaw());
    EXPECT_EQ(entity->getAxisRotation(), missile->getAxisRotation());
    EXPECT_EQ(evaluate("return entity:getRotationYaw()"), "30.0");

    // A string argument from a number's text; a typed read of another type is a script error.
    ASSERT_EQ(evaluate("item:setStringProperty(12, 3.5) item:setIntProperty('n', 4) return 0"), "0");
    EXPECT_EQ(evaluate("return item:getStringProperty('12')"), "3.5");
    EXPECT_EQ(evaluate("return (pcall(item.getFloatProperty, item, 'n'))"), "false");
}

TEST_F(ObjectScriptClass, AMethodOfAnotherClassesInstanceTouchesNothing)
{
    auto node = std::make_unique<PlainNode>();
    LUA_REGISTER::LuaValue<QUADRON::Instance*>::push(L, node.get());
    lua_setglobal(L, "node");
    entity->setCollisionGroup(3);
    EXPECT_EQ(evaluate("return (pcall(Object.setCollisionGroup, node, 5))"), "false");
    EXPECT_EQ(evaluate("return (pcall(Object.setCollisionGroup, {}, 5))"), "false");
    EXPECT_EQ(evaluate("return (pcall(Object.setCollisionGroup, entity.world, 5))"), "false");
    EXPECT_EQ(entity->getCollisionGroup(), 3);
    lua_pushnil(L);
    lua_setglobal(L, "node");
}

TEST_F(ObjectScriptClass, WorldAndOwnerProperties)
{
    EXPECT_EQ(evaluate("return item.world ~= nil and item.ownerId"), "0");
    EXPECT_EQ(evaluate("item.ownerId = 12 return item.ownerId"), "12");
    EXPECT_EQ(item->getOwnerId(), 12);
    EXPECT_EQ(evaluate("item.world = entity.world return 0"), "0");
    EXPECT_EQ(item->getWorld(), world.get());
    EXPECT_EQ(evaluate("return (pcall(function() item.world = 5 end))"), "false");
    EXPECT_EQ(item->getWorld(), world.get());
}

TEST_F(ObjectScriptClass, WritingObjIdFilesTheObjectUnderTheNewId)
{
    map = std::make_unique<MapTest::TestMap>(7, world.get());
    map->joinObject(item);
    EXPECT_EQ(evaluate("item.objID = 40 return item.objID .. ' ' .. item.ownerId .. ' ' .. item.TypeName"),
              "40 0 DropItem");
    EXPECT_EQ(world->getObject(40), item);
    EXPECT_EQ(world->getObject(2), nullptr);
    EXPECT_EQ(map->findObject(40), item);
    EXPECT_EQ(map->findObject(2), nullptr);

    // An id a live object holds is refused, as a double spawn is reported.
    EXPECT_EQ(evaluate("item.objID = 1 return item.objID"), "40");
    EXPECT_GE(LogCapture::countContaining("old object not removed"), 1u);
    EXPECT_EQ(world->getObject(1), entity);

    // Removed and deleted under the new id, the object is filed nowhere: the world's own
    // destruction (under the sanitizer) deletes only what it still holds.
    map->leaveObject(item);
    ASSERT_TRUE(world->removeObject(item));
    world->tick();
    EXPECT_EQ(world->getObject(40), nullptr);
    EXPECT_EQ(world->getObject(2), nullptr);
    EXPECT_EQ(world->getObject(1), entity);
}

TEST_F(ObjectScriptClass, AScriptsSecondDestroyOfAnObjectIsIgnored)
{
    // The world deletes a destroyed object once, at its next tick, however often scripts asked.
    EXPECT_EQ(evaluate("missile:destroy() missile:destroy() return 0"), "0");
    world->tick();
    EXPECT_EQ(world->getObject(3), nullptr);
    EXPECT_EQ(world->getObject(1), entity);
}
}
}
