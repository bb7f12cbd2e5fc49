/*
 * Drives the script class "Entity" from Lua chunks and compares what they return with the C++
 * entity behind them. The fixture puts one entity on a map and publishes it as the global e;
 * evaluate runs a chunk and gives its result or error as text, and expectResults does so for a
 * whole list. The cases of a list share one Lua state and one entity, so an assignment in one
 * chunk is seen by the later ones and their order matters. The tests cover the set of bound names,
 * the conversion of values, bad entity arguments and a call of the members with typed arguments.
 */
#include "engine/script/LuaValue.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/nodes/Folder.h"
#include "logic/world/Entity.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/logic/world/object/ScriptChunkResult.h"
#include "tests/logic/world/object/TestEntity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ObjectTest
{
namespace
{
using QUADRON::Entity;
using ZEPH::Vector3;

// The names of the script class "Entity" in the order they are bound: properties, then methods.
const char* const PropertyNames[] = {
    "name", "curHp", "curVp", "platformUserId", "movingStyle", "isPlayer", "baseActionScale", "rideOnId", "rideOnIdx",
    "hitchingToId", "hitchingPos", "isMoving", "fallingAction", "onGround", "isFlying", "enableSyncMovement",
    "justLoginOrLogout", "isCanMouseHit", "forceTargetPos", "lastPos", "forceTime", "isSimpleMove", "motion",
    "forceSwimMode", "forceClimbMode"};
// A method added to the binding or taken from it must be changed here too, along with the total of
// 74 below, because the first test counts the class's entries as well as looking up each name.
const char* const MethodNames[] = {
    "setName", "getName", "getOriginName", "doHurtInC", "resetData", "isControl", "isSwimming", "jump", "getSpeed",
    "changeMoveNode", "setBodyTurnSpeed", "getBodyTurnSpeed", "debusFromRide", "seekRoundDroppablePos",
    "isClimbing", "getFlyMode", "setFlyMode", "getMoveStatus", "tryMove", "setForceSwimMode", "setForceClimbMode",
    "fillBlock", "setRideOnAttachPointsIndex", "setRideOn", "getHitchingId", "resetHitchingInfo",
    "getCollidableUnderfootInstanceId", "getCollidableUnderfootObjId", "getCollidableUnderfootBlockId",
    "getLastCollidableUnderfootObjId", "getLastCollidableUnderfootBlockId", "calcBuffProp", "GetAllProp",
    "GetAllCfg", "GetAllPropType", "GetAllPropIndex", "deltaEntityProp", "recoverEntityProp", "getEntityProp",
    "setPropertyInt", "setPropertyFloat", "getPropertyInt", "getPropertyFloat", "setSelected", "getSelected",
    "setCameraMode", "isCameraMode", "setMode", "getMode", "getCommonMode", "getObserverMode", "getFreedomMode",
    "isWatch", "setTargetId", "getTargetId", "getEnteredEntities", "generateNavigateToPos", "resetNavigate",
    "checkNavigateHasPath", "getCurNavigatePos", "incrementNavigate", "removeCanMoveToBlock", "addCanMoveToBlock",
    "removeCannotMoveToBlock", "addCannotMoveToBlock", "getCurrentPathLength", "getPathPointPos", "findPath",
    "searchPathTo", "searchPathTowards", "searchPathTowardsPos", "clearPath", "pathSize", "get2dNexPathMotion"};
// These names also stand in MethodNames. They are listed apart because they are called with a dot
// and a table to fill, not on an entity.
const char* const TableFunctions[] = {"GetAllProp", "GetAllCfg", "GetAllPropType", "GetAllPropIndex"};

// One entity of map 7, the global "e" of the world's scripts.
class EntityScriptClass : public MapTest::MapFixture
{
protected:
    // The world can be used only after the base class has set up, and the map needs the world. The
    // entity must have joined the map before any chunk runs.
    void SetUp() override
    {
        QUADRON::registerEntityScriptClass();
        QUADRON::Folder::registerClass();
        MapFixture::SetUp();
        L = world->getLuaState();
        map = std::make_unique<MapTest::TestMap>(7, world.get());
        // No test deletes this entity; the world owns it and frees it in the base class's
        // TearDown.
        entity = new ObjectTestKinds::TestEntity(world.get(), 1);
        map->joinObject(entity);
        // Pushed through the type Object, yet scripts see the entity's own class: e.TypeName reads
        // "Entity" in the first test.
        LUA_REGISTER::LuaValue<QUADRON::Object*>::push(L, entity);
        // Setting the global pops the value, so the stack is as high as before the push.
        lua_setglobal(L, "e");
    }

    // The order is the reverse of SetUp: the entity leaves the map, then the map goes while the
    // world it was built with still exists, and the world comes last.
    void TearDown() override
    {
        map->leaveObject(entity);
        map.reset();
        MapFixture::TearDown(); // the world deletes its objects
    }

    // The chunk's one result as text ("nil" for nil), or the error text.
    std::string evaluate(const std::string& chunk) { return scriptChunkResult(L, chunk); }

    // The expected text may stand anywhere in the result. That lets an error match without the
    // position Lua puts before it, but a value has to be written so that it is distinct, as in
    // "float2.0" or "[]".
    struct ChunkCase
    {
        std::string chunk;
        std::string expected; // the result, or a part of the error text
    };
    // Each chunk in turn, in the same state.
    void expectResults(const std::vector<ChunkCase>& cases)
    {
        for (const ChunkCase& c : cases)
        {
            // Names the chunk in a failure message, since all cases fail at the same line of code.
            SCOPED_TRACE(c.chunk);
            const std::string result = evaluate(c.chunk);
            EXPECT_NE(result.find(c.expected), std::string::npos) << result;
        }
    }

    lua_State* L = nullptr;
    // Valid until the base class's TearDown, and not owned here.
    ObjectTestKinds::TestEntity* entity = nullptr;
    std::unique_ptr<MapTest::TestMap> map;
};

// rawget skips inheritance, so a name found this way is bound in Entity itself and not reached
// through Object.
TEST_F(EntityScriptClass, TheClassHoldsItsPropertiesAndMethodsUnderObject)
{
    EXPECT_EQ(evaluate("return rawget(Entity, '__name')"), "Entity");
    EXPECT_EQ(evaluate("return rawget(Entity, '__parent0')"), "Object");
    // A second parent would be stored under this key, so nil shows that Object is the only one.
    EXPECT_EQ(evaluate("return rawget(Entity, '__parent1')"), "nil");
    // A property is stored as a userdata that describes it and a method as a function, so the type
    // tells whether a name was bound as the right kind.
    for (const char* name : PropertyNames)
        EXPECT_EQ(evaluate(std::string("return type(rawget(Entity, '") + name + "'))"), "userdata") << name;
    for (const char* name : MethodNames)
        EXPECT_EQ(evaluate(std::string("return type(rawget(Entity, '") + name + "'))"), "function") << name;
    // Nothing else but the binding's own fields.
    const std::size_t bound = std::size(PropertyNames) + std::size(MethodNames);
    // Finds names that are bound but missing from the lists above. Keys that begin with two
    // underscores are the binding's own and are skipped, which leaves 25 + 74 = 99.
    EXPECT_EQ(evaluate("local n = 0 for k in pairs(Entity) do if not k:find('^__') then n = n + 1 end end return n"),
              std::to_string(bound));
    EXPECT_EQ(std::size(PropertyNames), 25u);
    EXPECT_EQ(std::size(MethodNames), 74u);
    // Methods close over their operation; the table functions over nothing of the entity.
    EXPECT_EQ(evaluate("return debug.getupvalue(rawget(Entity, 'getSpeed'), 1) ~= nil"), "true");
    // Each function gets an empty table; next returns nil for a table that is still empty, so
    // anything else shows that entries were written.
    for (const char* name : TableFunctions)
        EXPECT_EQ(evaluate(std::string("local t = {} Entity.") + name + "(t) return next(t) ~= nil"), "true") << name;

    // The parent's members reach an entity; scripts cannot make one.
    EXPECT_EQ(evaluate("return e:getCfgID()"), std::to_string(entity->getCfgID()));
    EXPECT_EQ(evaluate("return e.TypeName"), "Entity");
    EXPECT_EQ(evaluate("return rawget(Entity, 'new')"), "nil");
    // Instance.Create answers nil for this class and raises no error, which evaluate would have
    // returned as text.
    EXPECT_EQ(evaluate("return Instance.Create('Entity')"), "nil");
}

TEST_F(EntityScriptClass, ValuesCrossByTheRulesOfTheirTypes)
{
    entity->name = "Knight";
    // The factor that getFlyMode falls back to. In the list below it reads 0.25 at first and 0.75
    // once set; forced swimming then overrides that with 0.30, and with swimming off and the fly
    // mode set to 0 it is 0.25 again.
    entity->prop.flyModulus = 0.25f;
    // A fraction fares differently by type: 2.9 stored in the enumeration movingStyle is cut to 2
    // and reads back as the float 2.0, while 2.5 stored in the integer forceTime becomes 0. The
    // forced swim factor is formatted to two places because 0.3 has no exact binary value.
    expectResults({
        // The ride relation is read-only and keeps its value.
        {"return e.rideOnId", "0"},
        {"e.rideOnId = 3", "'rideOnId' is a read-only property"},
        {"e.rideOnIdx = 3", "'rideOnIdx' is a read-only property"},
        {"return e.rideOnId", "0"},
        // Vectors: nil stores the invalid vector, which reads nil; a missing field reads 0.
        {"e.motion = nil return e.motion", "nil"},
        {"e.motion = {x = 1} local m = e.motion return m.x .. ',' .. m.y .. ',' .. m.z", "1.0,0.0,0.0"},
        {"return getmetatable(e.motion) == Vector3", "true"},
        // Booleans from numbers and strings.
        {"e.isPlayer = 0 return e.isPlayer", "false"},
        {"e.isPlayer = '1' return e.isPlayer", "true"},
        {"e.isPlayer = 'yes' return e.isPlayer", "false"},
        // Enumerations as floats; integers as integers; a fraction as integer reads 0.
        {"e.movingStyle = 2 return e.movingStyle", "2.0"},
        {"e.movingStyle = 2.9 return math.type(e.movingStyle) .. e.movingStyle", "float2.0"},
        {"e:setMode(2) return math.type(e:getMode()) .. e:getMode()", "float2.0"},
        {"return math.type(e:getMoveStatus()) .. e:getMoveStatus()", "integer2"},
        {"return math.type(e:getTargetId())", "integer"},
        {"e.forceTime = 2.5 return e.forceTime", "0"},
        {"e.forceTime = 7 return e.forceTime", "7"},
        {"return math.type(e:getCommonMode()) .. e:getObserverMode() .. e:getFreedomMode()", "float1.02.0"},
        // Only modes 1 and 2 watch.
        {"e:setMode(2) return e:isWatch()", "true"},
        {"e:setMode(1) return e:isWatch()", "true"},
        {"e:setMode(3) return e:isWatch()", "false"},
        {"e:setMode(-1) return e:isWatch()", "false"},
        // Texts: nil reads empty, a number its text.
        {"return e.name", "Knight"},
        {"e:setName(nil) return '[' .. e.name .. ']'", "[]"},
        {"e.name = 5 return math.type(e.name) == nil and e.name", "5"},
        // The markup of a name.
        {"e:setName('Sir &$[title]{Knight}& of Ni') return e:getName() .. '|' .. e:getOriginName()",
         "Sir &$[title]{Knight}& of Ni|Sir Knight of Ni"},
        {"e:setName('Plain') return e:getName() .. '|' .. e:getOriginName()", "Plain|Plain"},
        // The fly factor.
        {"return e:getFlyMode()", "0.25"},
        {"e:setFlyMode(0.75) return e:getFlyMode()", "0.75"},
        {"e:setForceSwimMode(true) return string.format('%.2f', e:getFlyMode())", "0.30"},
        {"e:setForceSwimMode(false) e:setFlyMode(0) return e:getFlyMode()", "0.25"},
        // Without a navigation manager no path.
        {"local p = e:findPath({x = 0, y = 0, z = 0}, {x = 4, y = 0, z = 4}) return type(p) .. #p", "table0"},
    });
    // The refused assignments of 3 left the C++ field alone as well. The next two lines check what
    // the last accepted ones stored: 2.9 cut to 2, which is Sprint, and the mode -1.
    EXPECT_EQ(entity->rideOnId, 0);
    EXPECT_EQ(entity->movingStyle, Entity::Sprint);
    EXPECT_EQ(entity->mode, -1);

    // Unsigned 64 bits read back as the script's signed integers.
    entity->platformUserId = std::uint64_t(1) << 63;
    // With only the top bit set, the same 64 bits read as a signed integer are the lowest value
    // there is, -9223372036854775808.
    EXPECT_EQ(evaluate("return e.platformUserId < 0"), "true");
    EXPECT_EQ(evaluate("e.platformUserId = 12 return e.platformUserId"), "12");
}

// The same call is made twice with nil, and only moveNodeMode differs: 0 keeps the node the entity
// has, 1 lets the script replace it, here by none.
TEST_F(EntityScriptClass, AChangeOfMoveNodeNeedsTheConfigurationsLeave)
{
    entity->config->moveNodeMode = 0;
    QUADRON::MoveBase* kept = entity->getMoveNode();
    // The chunk returns 0 because the call gives no result to compare; an error would appear here
    // as its text. So a refused change passes silently and does not raise.
    EXPECT_EQ(evaluate("e:changeMoveNode(nil) return 0"), "0");
    EXPECT_EQ(entity->getMoveNode(), kept);
    entity->config->moveNodeMode = 1;
    EXPECT_EQ(evaluate("e:changeMoveNode(nil) return 0"), "0");
    EXPECT_EQ(entity->getMoveNode(), nullptr);
}

TEST_F(EntityScriptClass, ABadEntityArgumentRaisesAndTouchesNothing)
{
    entity->name = "kept";
    // This is Lua source and not the key itself. Inside the square brackets of the table
    // constructor the chunk evaluates it to the key under which an instance table holds its id.
    const std::string key = "InstanceWriter.idKey";
    // The cases go through the ways an argument can fail to be an entity: not a table, the id 0,
    // an id nobody has, nil, and a real instance of another class. The last chunk is no error:
    // read from the class instead of an entity, a property gives its descriptor.
    expectResults({
        {"Entity.setName(5, 'x')", "table expected, got number"},
        {"Entity.setName({[" + key + "] = 0}, 'x')", "RuntimeId = 0"},
        {"Entity.setName({[" + key + "] = 999999}, 'x')", "Instance[RuntimeId:999999] not found"},
        {"Entity.setName(nil, 'x')", "no class at first argument"},
        {"Entity.setName(Instance.Create('Folder'), 'x')", "no class at first argument"},
        {"return type(Entity.curHp)", "userdata"},
    });
    // Each failing call passed 'x' as the new name, so the old name shows that the entity argument
    // is checked before anything is written.
    EXPECT_EQ(entity->name, "kept");
}

// One call of every property and method with typed arguments, against the field or operation behind it.
TEST_F(EntityScriptClass, EveryMemberReachesItsOperation)
{
    entity->config->moveNodeMode = 1;
    // Starting from 5, the first chunk reads the value, adds 1.5 and stores 6.5, so it covers both
    // directions at once.
    entity->curHp = 5.0f;
    // Scripts get these ids in ascending order, whatever the order here: the chunk expects 3
    // before 9.
    entity->enteredEntities = {9, 3};
    // Read as 4 by getHitchingId, then cleared by resetHitchingInfo in the chunk right after it.
    entity->hitchingToId = 4;
    // Methods without a result return a constant after the call, which shows only that they ran
    // without an error; some are checked on the entity after the list. Where two getters are
    // added, one chunk covers both. The property indices 1000 and -1 raise no error, and their sum
    // reads 0.0.
    expectResults({
        {"e.curHp = e.curHp + 1.5 return e.curHp", "6.5"},
        {"e.curVp = -2 return e.curVp", "-2.0"},
        {"e.baseActionScale = 0.5 return e.baseActionScale", "0.5"},
        {"e.hitchingPos = {x = 1, y = 2, z = 3} return e.hitchingPos.z", "3.0"},
        {"e.isMoving = true return e.isMoving", "true"},
        {"e.fallingAction = 'fall' return e.fallingAction", "fall"},
        {"e.onGround = false return e.onGround", "false"},
        {"e.isFlying = 1 return e.isFlying", "true"},
        {"e.enableSyncMovement = false return e.enableSyncMovement", "false"},
        {"e.justLoginOrLogout = true return e.justLoginOrLogout", "true"},
        {"e.isCanMouseHit = false return e.isCanMouseHit", "false"},
        {"e.forceTargetPos = {y = 4} return e.forceTargetPos.y", "4.0"},
        {"e.lastPos = {x = 2} return e.lastPos.x", "2.0"},
        {"e.isSimpleMove = true return e.isSimpleMove", "true"},
        {"e.forceClimbMode = true return e.forceClimbMode", "true"},
        {"e.forceSwimMode = true return e.forceSwimMode", "true"},
        {"e.forceSwimMode = false return e:isSwimming()", "false"},
        {"e.curHp = 1 e:resetData() return e.curHp ~= 1", "true"},
        {"e:doHurtInC({x = 1, y = 0, z = 0}, 20) return e.motion.x", "1.0"},
        {"return e:isControl()", "false"},
        {"return type(e:jump(0, 0))", "boolean"},
        {"return math.type(e:getSpeed())", "float"},
        {"e:setBodyTurnSpeed(3.5) return e:getBodyTurnSpeed()", "3.5"},
        {"e:debusFromRide({x = 0, y = 0, z = 0}) return 0", "0"},
        {"return getmetatable(e:seekRoundDroppablePos({x = 0, y = 0, z = 0}, 1)) == Vector3", "true"},
        {"return e:isClimbing().x", "0.0"},
        {"e:tryMove({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}) return 0", "0"},
        {"e:setForceClimbMode(true, 0.2, 3) return e.forceClimbMode", "true"},
        {"e:fillBlock(1, 2, 1) return 0", "0"},
        {"e:setRideOnAttachPointsIndex(3) return 0", "0"},
        {"return e:getHitchingId()", "4"},
        {"e:resetHitchingInfo() return e:getHitchingId()", "0"},
        {"e:setRideOn(0, 0) return e.rideOnId", "0"},
        {"return math.type(e:getCollidableUnderfootInstanceId())", "integer"},
        {"return e:getCollidableUnderfootObjId() + e:getLastCollidableUnderfootObjId()", "0"},
        {"return e:getCollidableUnderfootBlockId() + e:getLastCollidableUnderfootBlockId()", "0"},
        {"e:calcBuffProp(99, true) return 0", "0"},
        {"e:deltaEntityProp('moveSpeed', 1, false) return e:getEntityProp('moveSpeed')", "1"},
        {"e:recoverEntityProp('moveSpeed') return 0", "0"},
        {"e:setPropertyInt(0, 12) return e:getPropertyInt(0)", "12"},
        {"e:setPropertyFloat(1, 2.5) return e:getPropertyFloat(1)", "2.5"},
        {"return e:getPropertyInt(1000) + e:getPropertyFloat(-1)", "0.0"},
        {"e:setSelected(true) return e:getSelected()", "true"},
        {"return e:isCameraMode()", "false"},
        {"e:setCameraMode(true) local on = e:isCameraMode() e:setCameraMode(false) return on", "true"},
        {"e:setTargetId(5) return e:getTargetId()", "5"},
        {"local t = e:getEnteredEntities() return #t .. ':' .. t[1] .. ',' .. t[2]", "2:3,9"},
        {"e:addCanMoveToBlock(6) e:addCannotMoveToBlock(8) return 0", "0"},
        {"e:removeCanMoveToBlock(6) e:removeCannotMoveToBlock(8) return 0", "0"},
        {"e:generateNavigateToPos({x = 3, y = 0, z = 0}) return type(e:checkNavigateHasPath())", "boolean"},
        {"return math.type(e:getCurrentPathLength())", "integer"},
        {"return e:getPathPointPos(100).x", "0.0"},
        {"return e:getCurNavigatePos().y", "0.0"},
        {"e:incrementNavigate() e:resetNavigate() return e:checkNavigateHasPath()", "false"},
        {"return math.type(e:searchPathTo(1, {x = 1, y = 0, z = 1}, 10))", "integer"},
        {"return e:searchPathTowards(1, 2, 10) + e:searchPathTowardsPos(1, {x = 1, y = 0, z = 1}, 10)", "-2"},
        {"e:clearPath() return e:pathSize()", "0"},
        {"return getmetatable(e:get2dNexPathMotion()) == Vector3", "true"},
    });
    // Set by doHurtInC; the chunk itself looks only at the motion the hurt left behind.
    EXPECT_GT(entity->hurtUntilTick, 0);
    EXPECT_EQ(entity->rideOnAttachPointsIndex, 3);
    // Lua passes 0.2 as a double and the field is a float, so the comparison allows for rounding.
    EXPECT_FLOAT_EQ(entity->forceClimbSpeed, 0.2f);
    EXPECT_FLOAT_EQ(entity->forceClimbParam, 3.0f);
    EXPECT_TRUE(entity->getSelected());
    // The chunks added 6 to one set and 8 to the other and then removed them, so both must be gone
    // again.
    EXPECT_EQ(entity->canMoveToBlocks.count(6), 0u);
    EXPECT_EQ(entity->cannotMoveToBlocks.count(8), 0u);
    EXPECT_EQ(entity->targetId, 5);
}
}
}
