/*
 * Raises script events from an entity and checks what the Lua handlers receive. Each test defines
 * entity_event or scene_event, which append a text for each call to the global list got; the
 * events are raised inside raise, which also watches the height of the Lua stack, and got() joins
 * the list with spaces for one comparison. Errors do not show up in the list, so they are counted
 * in the captured log.
 */
#include "engine/script/LuaValue.h"
#include "logic/nodes/Folder.h"
#include "tests/logic/world/object/EntityWorldSupport.h"

#include <lua.hpp>

#include <functional>
#include <string>

namespace EntityTest
{
namespace
{
using ObjectTestKinds::TestEntity;

// An entity in a world whose scripts record the events they get as text in the list "got".
class EntityScriptEvents : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        EntityWorldFixture::SetUp();
        entity = new TestEntity(world.get(), 5);
        // The list must exist before a handler appends to it. Vector3 is made an empty table if
        // nothing has defined it, so scripts can compare a metatable with it.
        ASSERT_TRUE(run("got = {} Vector3 = Vector3 or {}"));
    }

    // Runs the raising code and checks that the script stack is as high afterwards.
    void raise(const std::function<void()>& event)
    {
        // With a value below, an event that pops too much is noticed as well as one that leaves
        // something behind.
        lua_pushinteger(L, 1); // something below, which must stay
        const int top = lua_gettop(L);
        event();
        EXPECT_EQ(lua_gettop(L), top);
        lua_settop(L, 0);
    }

    std::string got()
    {
        EXPECT_TRUE(run("result = table.concat(got, ' ')"));
        lua_getglobal(L, "result");
        // Copied into a string before the pop, because Lua may free its own text once the value is
        // off the stack.
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    TestEntity* entity = nullptr;
};

TEST_F(EntityScriptEvents, WithoutTheHandlerOneReportSaysANilValueWasCalled)
{
    ASSERT_TRUE(run("entity_event = nil"));
    // The log may already hold such messages, so the tests compare counts from before and after
    // and expect exactly one more.
    const std::size_t before = LogCapture::countContaining("attempt to call a nil value");
    raise([&] { entity->entityScriptEvent("moveStatusChange", entity->getObjID(), 3, 2); });
    EXPECT_EQ(LogCapture::countContaining("attempt to call a nil value"), before + 1);
}

// The first event raises an error and the two after it must still arrive, each time it is raised,
// even with the same name.
TEST_F(EntityScriptEvents, AnErrorInOneEventDoesNotStopTheNext)
{
    ASSERT_TRUE(run("function entity_event(e, name) if name == 'blockTouch' then error('no touching') end "
                    "got[#got + 1] = name end"));
    const std::size_t before = LogCapture::countContaining("no touching");
    raise([&] {
        entity->entityScriptEvent("blockTouch", QUADRON::BlockPos{1, 2, 3});
        entity->entityScriptEvent("blockApart", QUADRON::BlockPos{1, 2, 3});
        entity->entityScriptEvent("blockApart", QUADRON::BlockPos{4, 5, 6});
    });
    EXPECT_EQ(LogCapture::countContaining("no touching"), before + 1);
    EXPECT_EQ(got(), "blockApart blockApart");
}

TEST_F(EntityScriptEvents, ArgumentsCrossAsTheirKinds)
{
    // Writes each argument with its Lua type, so that an integer and a float of equal value
    // differ. ipairs stops at the first nil, so the null entity of the last event adds nothing
    // after "self".
    ASSERT_TRUE(run(R"(
        function entity_event(e, name, ...)
            local parts = {name, e == self_object and 'self' or 'other'}
            for _, v in ipairs({...}) do
                if type(v) == 'table' then
                    parts[#parts + 1] = (getmetatable(v) == Vector3 and 'Vector3' or 'table') .. '(' ..
                        math.type(v.x) .. ',' .. math.type(v.y) .. ',' .. math.type(v.z) .. ':' ..
                        v.x .. ',' .. v.y .. ',' .. v.z .. ')'
                elseif type(v) == 'number' then
                    parts[#parts + 1] = math.type(v) .. ':' .. v
                else
                    parts[#parts + 1] = type(v) .. ':' .. tostring(v)
                end
            end
            got[#got + 1] = table.concat(parts, ' ')
        end)"));
    // The handler compares its first argument with this global, so pushing the same entity twice
    // must give values that Lua finds equal.
    LUA_REGISTER::LuaValue<QUADRON::Entity*>::push(L, entity);
    lua_setglobal(L, "self_object");
    raise([&] {
        entity->entityScriptEvent("onBlockChanged", 0, 12);
        entity->entityScriptEvent("blockTouch", QUADRON::BlockPos{-1, 2, 30});
        entity->entityScriptEvent("dropDamage", 0.5f);
        entity->entityScriptEvent("entityPropNotifyEvent", "ENTITY_HP_NOTIFY", 7.0f);
        entity->callEntityEvent("entityLeave", static_cast<QUADRON::Entity*>(nullptr));
    });
    // The integers of a block position stay integers inside the Vector3, while 7.0f arrives as a
    // float and prints as 7.0.
    EXPECT_EQ(got(), "onBlockChanged self integer:0 integer:12 "
                     "blockTouch self Vector3(integer,integer,integer:-1,2,30) "
                     "dropDamage self float:0.5 "
                     "entityPropNotifyEvent self string:ENTITY_HP_NOTIFY float:7.0 "
                     "entityLeave self");
}

TEST_F(EntityScriptEvents, TouchEnterReachesSceneEventWithTheInstanceAndTheEntityTable)
{
    QUADRON::Folder::registerClass();
    auto* touched = make<QUADRON::Folder>();
    // Unlike entity_event, this handler gets the touched instance first and the rest in one table:
    // the entity at index 1 and the text "Entity" at index 2.
    ASSERT_TRUE(run("function scene_event(o, name, args) "
                    "got[#got + 1] = tostring(o == touched_object) .. ' ' .. name .. ' ' .. "
                    "tostring(args[1] == self_object) .. ' ' .. args[2] end"));
    LUA_REGISTER::LuaValue<QUADRON::Entity*>::push(L, entity);
    lua_setglobal(L, "self_object");
    LUA_REGISTER::LuaValue<QUADRON::Instance*>::push(L, touched);
    lua_setglobal(L, "touched_object");
    raise([&] {
        EXPECT_TRUE(entity->callInstanceTouchEvent(touched, "touch_enter"));
        EXPECT_TRUE(entity->callInstanceTouchEvent(touched, "touch_leave"));
    });
    // Both calls are recorded in the order they were raised, four words each.
    EXPECT_EQ(got(), "true touch_enter true Entity true touch_leave true Entity");
}
}
}
