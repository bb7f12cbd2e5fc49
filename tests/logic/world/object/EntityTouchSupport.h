#pragma once

#include "engine/script/LuaValue.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <lua.hpp>

#include <functional>
#include <initializer_list>
#include <string>

namespace EntityTouchTest
{
using ObjectTestKinds::TestEntity;

// Block ids beside the walking world's: stone and water that carry block triggers, and a block
// that does not stop objects.
constexpr std::uint32_t Stone = 7;
constexpr std::uint32_t Soft = 8;

// The walking world as a server's (client: false) or the client's. The scripts write every
// entity event, scene event and trigger call into the list "got" as "name(arg,...)": numbers
// as they are, vectors and cells as "(x y z)", named instances by name, and the point, normal
// and distance of "entityHit" by kind ("-" for a distance of 0 or less). Triggers show as
// T<id>, their ids saying the type: 71 / 41 "BLOCK_IN", 72 / 42 "BLOCK_OUT", 73 "BLOCK_ON",
// 74 "BLOCK_LEAVE" of stone and water.
template <bool ClientWorld>
class TouchWorldOf : public EntityMovementTest::MovementWorld
{
protected:
    std::unique_ptr<QUADRON::World> makeWorld() override
    {
        if constexpr (ClientWorld)
            return std::make_unique<EntityTest::ClientFlagWorld>();
        else
            return std::make_unique<QUADRON::World>();
    }

    void SetUp() override
    {
        MovementWorld::SetUp();
        defineKind(Stone, "{triggers = {{cType = 1, id = 71}, {cType = 2, id = 72}, {cType = 3, id = 73}, "
                          "{cType = 4, id = 74}}}");
        defineKind(EntityMovementTest::Water, "{canSwim = true, collidableWithObj = false, "
                                              "triggers = {{cType = 1, id = 41}, {cType = 2, id = 42}}}");
        defineKind(Soft, "{blockObjectOnCollision = false}");
        ASSERT_TRUE(run(R"(
            names = {}
            local function named(v)
                for _, entry in ipairs(names) do if entry[1] == v then return entry[2] end end
            end
            local function text(v)
                if type(v) == 'number' then return string.format('%g', v) end
                local name = named(v)
                if name then return name end
                if type(v) == 'table' and rawget(v, 'x') ~= nil then
                    return string.format('(%g %g %g)', v.x, v.y, v.z)
                end
                return tostring(v)
            end
            local function record(name, ...)
                local args = {}
                for i, v in ipairs({...}) do args[i] = text(v) end
                got[#got + 1] = name .. '(' .. table.concat(args, ',') .. ')'
            end
            function entity_event(e, name, ...)
                if name == 'entityHit' then
                    local other, point, normal, distance = ...
                    record(name, other, rawget(point, 'x') and 'vec', rawget(normal, 'x') and 'vec',
                           distance <= 0 and '-' or '+')
                else
                    record(name, ...)
                end
                if hook then hook(name) end
            end
            function scene_event(o, name, args)
                record(name, o, args[1], args[2])
            end
            function handle_trigger(id, a, b, value, cell)
                record('T' .. id, cell)
            end
        )"));
    }

    void TearDown() override
    {
        onEvent = nullptr;
        MovementWorld::TearDown();
    }

    // Scripts name the instance so in what they record.
    void name(QUADRON::Instance* instance, const std::string& text)
    {
        lua_getglobal(L, "names");
        lua_createtable(L, 2, 0);
        LUA_REGISTER::LuaValue<QUADRON::Instance*>::push(L, instance);
        lua_rawseti(L, -2, 1);
        lua_pushstring(L, text.c_str());
        lua_rawseti(L, -2, 2);
        lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2) + 1));
        lua_pop(L, 1);
    }

    // An entity whose moves announce no status, so the events are the touch checks' alone.
    TestEntity* touchEntity(const std::string& keys, const ZEPH::Vector3& position, const std::string& label)
    {
        TestEntity* entity = entityAt("checkMoveStatus = false, " + keys, position);
        name(entity, label);
        return entity;
    }

    // One tick's end for the entities: what the player control finds underfoot after the move,
    // their late ticks, then the world's record of positions. The events, as takeEvents.
    std::string lateTick(std::initializer_list<TestEntity*> entities)
    {
        for (TestEntity* entity : entities)
            entity->updateCollidableUnderfoot();
        for (TestEntity* entity : entities)
            entity->lateTick();
        for (TestEntity* entity : entities)
            entity->recordPosition();
        return takeEvents();
    }

    // Calls the C++ handler from the scripts' entity events (with the event name) until cleared.
    void hookEvents(std::function<void(const std::string&)> handler)
    {
        onEvent = std::move(handler);
        lua_pushlightuserdata(L, &onEvent);
        lua_pushcclosure(
            L,
            [](lua_State* state) -> int {
                auto* handler =
                    static_cast<std::function<void(const std::string&)>*>(lua_touserdata(state, lua_upvalueindex(1)));
                if (*handler)
                    (*handler)(lua_tostring(state, 1));
                return 0;
            },
            1);
        lua_setglobal(L, "hook");
    }

    std::function<void(const std::string&)> onEvent;
};

using ServerTouchWorld = TouchWorldOf<false>;
using ClientTouchWorld = TouchWorldOf<true>;
}
