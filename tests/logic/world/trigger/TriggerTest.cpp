/*
 * Runs configured triggers end to end: a Lua table is parsed into a TriggerTable, Trigger::fire
 * dispatches it, and a Lua function that replaces the global handle_trigger writes down what it
 * was given. The tests compare those text lines, which calls() hands over and clears, so a check
 * sees what was fired since the previous one. The helpers share one Lua state and address values
 * by stack position, so they empty the stack when they finish. Later tests drive the same tables
 * through the config managers, including a reload in the middle of a dispatch.
 */
#include "logic/world/Trigger.h"

#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/TriggerEntityLifeDec.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace TriggerTest
{
namespace
{
using QUADRON::Trigger;
using QUADRON::TriggerTable;

// A world whose "handle_trigger" notes each call as text: the id, then what it was given.
class Triggers : public MapTest::MapFixture
{
protected:
    // The base SetUp has to run first, because the Lua state is taken from the world right after
    // it.
    void SetUp() override
    {
        MapFixture::SetUp();
        L = world->getLuaState();
        // An entry reads id, argument count, whether a and b were given, and the value: id 7 with
        // an entity, no second object and 0.5 becomes "7:4:true:false:0.5". A nil argument still
        // counts, so four is the count without a position and five with one. math.type tells
        // integer coordinates from floats, and Vector3 is looked up when the call happens, so a
        // test may define it after SetUp.
        run(R"(
            calls = {}
            function handle_trigger(...)
                local id, a, b, value, pos = ...
                local text = tostring(id) .. ":" .. select('#', ...)
                    .. ":" .. tostring(a ~= nil) .. ":" .. tostring(b ~= nil) .. ":" .. tostring(value)
                if pos ~= nil then
                    text = text .. ":" .. math.type(pos.x) .. pos.x .. "," .. math.type(pos.y) .. pos.y
                        .. "," .. math.type(pos.z) .. pos.z .. ":" .. tostring(getmetatable(pos) == Vector3)
                end
                calls[#calls + 1] = text
            end)");
    }

    // A failed chunk leaves its message on top of the stack, which the assertion prints. ASSERT_EQ
    // returns from this helper alone, so the calling test carries on after a failure. Values
    // returned by the chunk are dropped.
    void run(const char* chunk)
    {
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // Takes a Lua table constructor as text; the added "return " turns it into the chunk's result,
    // which the reader then finds at the top of the stack. The result is null when the table has
    // no "triggers" array.
    std::shared_ptr<const TriggerTable> parse(const std::string& table)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + table).c_str()), LUA_OK) << lua_tostring(L, -1);
        auto triggers = Trigger::parseTriggers(QUADRON::ConfigTableReader(L, -1));
        // Just the source table may remain: the parser has to pop whatever it pushed while walking
        // the array.
        EXPECT_EQ(lua_gettop(L), 1);
        lua_settop(L, 0);
        return triggers;
    }

    std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        lua_getglobal(L, "calls");
        // lua_rawgeti returns the type of the value it pushed, so the nil behind the last entry
        // ends the loop. That nil and the list itself are still on the stack afterwards and go
        // with lua_settop.
        for (lua_Integer i = 1; lua_rawgeti(L, -1, i) == LUA_TSTRING; ++i)
        {
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        // The recorder looks up the global for each call, so assigning a new table is enough to
        // start an empty record.
        run("calls = {}");
        return out;
    }

    // Slots are indexed by the trigger code itself: an element with cType 3 is found in slots[3],
    // and slot 0 stays empty.
    static std::vector<std::int32_t> ids(const TriggerTable& table, std::size_t slot)
    {
        std::vector<std::int32_t> out;
        for (const auto& trigger : table.slots[slot])
            out.push_back(trigger->id);
        return out;
    }

    // The counter is raised before use, so ids start at 1 and entities made within one test
    // differ.
    QUADRON::Entity* entityWithHp(float hp)
    {
        auto* entity = new ObjectTestKinds::TestEntity(world.get(), ++m_nextId);
        entity->curHp = hp;
        return entity;
    }

    lua_State* L = nullptr;

private:
    std::int32_t m_nextId = 0;
};

TEST_F(Triggers, SlotsKeepTheConfiguredOrderAndFireInIt)
{
    const auto table = parse("{triggers = {{cType = 1, id = 7}, {cType = 1, id = 8}, {cType = 3, id = 9}}}");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ids(*table, 1), (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(ids(*table, 3), (std::vector<std::int32_t>{9}));
    QUADRON::Entity* entity = entityWithHp(1.0f);
    // The missing second object shows up as "false" in the record, and 0.5 has to arrive unchanged
    // in both calls.
    Trigger::fire(table, Trigger::BLOCK_IN, world.get(), entity, nullptr, nullptr, 0.5f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"7:4:true:false:0.5", "8:4:true:false:0.5"}));
    // Codes without triggers, and codes outside the table, do nothing.
    for (std::int32_t code : {2, 0, 14, 15, -1, 1000})
        Trigger::fire(table, code, world.get(), entity, nullptr, nullptr, 0.0f);
    // One check covers the whole loop, since a call for any of the codes would have left an entry.
    // Codes 2 and 14 are valid but have empty slots here; 15, -1 and 1000 must be turned away
    // before the slots are indexed.
    EXPECT_TRUE(calls().empty());
}

TEST_F(Triggers, ElementsWithoutAValidCodeAreSkipped)
{
    // Valid codes run from 1 to 14, so 0 and 15 are the nearest misses. 2.5 is no integer and the
    // fourth element has no code at all. The string '3' converts to a number and lands in slot 3.
    // The id 0x100000006 does not fit 32 bits and keeps its low half, which is 6.
    const auto table = parse("{triggers = {{cType = 0, id = 1}, {cType = 15, id = 2}, {cType = 2.5, id = 3},"
                             " {id = 4}, {cType = '3', id = 5}, {cType = 14, id = 0x100000006}}}");
    ASSERT_NE(table, nullptr);
    for (std::size_t slot = 0; slot < TriggerTable::SlotCount; ++slot)
    {
        SCOPED_TRACE(slot);
        if (slot == 3)
        {
            EXPECT_EQ(ids(*table, slot), (std::vector<std::int32_t>{5}));
        }
        else if (slot == 14)
        {
            EXPECT_EQ(ids(*table, slot), (std::vector<std::int32_t>{6}));
        }
        else
        {
            EXPECT_TRUE(table->slots[slot].empty());
        }
    }
}

TEST_F(Triggers, TheArrayEndsAtItsFirstElementThatIsNoTable)
{
    // The number at index 2 stops the walk, so the valid element with id 2 behind it is not read.
    const auto table = parse("{triggers = {{cType = 1, id = 1}, 5, {cType = 1, id = 2}}}");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ids(*table, 1), (std::vector<std::int32_t>{1}));
    // An empty array still gives a table, with empty slots. A missing "triggers", or one that is a
    // number or a string, gives null instead, so callers must be ready for both.
    const auto none = parse("{triggers = {}}");
    ASSERT_NE(none, nullptr);
    for (const auto& slot : none->slots)
        EXPECT_TRUE(slot.empty());
    for (const char* without : {"{}", "{triggers = 3}", "{triggers = 'x'}"})
    {
        SCOPED_TRACE(without);
        EXPECT_EQ(parse(without), nullptr);
    }
    // Firing a null table with a valid code has to do nothing, because a configuration without
    // triggers holds exactly that.
    Trigger::fire(nullptr, 1, world.get(), entityWithHp(1.0f), nullptr, nullptr, 0.0f);
    EXPECT_TRUE(calls().empty());
}

TEST_F(Triggers, LifeDecreaseCallsOnlyForAnEntityBelowItsLife)
{
    const auto table = parse("{triggers = {{cType = 13, id = 1, params = {life = 30}}, {cType = 13, id = 2}}}");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->slots[13].size(), 2u);
    // The casts show that code 13 builds the derived trigger with its own threshold. The second
    // element has no params and falls back to 100.
    const auto* withParams = dynamic_cast<const QUADRON::TriggerEntityLifeDec*>(table->slots[13][0].get());
    const auto* without = dynamic_cast<const QUADRON::TriggerEntityLifeDec*>(table->slots[13][1].get());
    ASSERT_NE(withParams, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_FLOAT_EQ(withParams->life, 30.0f);
    EXPECT_FLOAT_EQ(without->life, 100.0f);

    // An Object that is not an Entity, to show that the life check is skipped for it instead of
    // reading a life it lacks.
    auto* item = new QUADRON::DropItem(world.get(), 100);
    struct Case
    {
        QUADRON::Object* a;
        std::vector<std::string> expected;
    };
    // The thresholds are 30 for trigger 1 and 100 for trigger 2, and the comparison is strict.
    // 29.5 lies below both; 30.0 is not below 30, so trigger 2 alone calls; 100.0 is not below
    // 100, so neither does.
    const Case cases[] = {
        {entityWithHp(29.5f), {"1:4:true:false:0.0", "2:4:true:false:0.0"}},
        {entityWithHp(30.0f), {"2:4:true:false:0.0"}},
        {entityWithHp(100.0f), {}},
        {item, {}},
        {nullptr, {}},
    };
    for (const Case& c : cases)
    {
        Trigger::fire(table, Trigger::ENTITY_LIFE_DEC, world.get(), c.a, nullptr, nullptr, 0.0f);
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(Triggers, TheScriptGetsIntegerCellsAndErrorsStayInTheirTrigger)
{
    const auto table = parse("{triggers = {{cType = 3, id = 1}, {cType = 3, id = 2}}}");
    QUADRON::Entity* entity = entityWithHp(1.0f);
    const QUADRON::BlockPos cell{3, 64, -5};
    // The game's scripts define the vector class.
    run("Vector3 = {__name = 'Vector3'}");

    Trigger::fire(table, Trigger::BLOCK_ON, world.get(), entity, entity, &cell, 0.0f);
    // Five arguments arrive: id, both objects, the value and the position. A coordinate pushed as
    // a float would read "float3.0" instead of "integer3". The closing "true" says that the
    // position carries Vector3 as its metatable.
    EXPECT_EQ(calls()[0], "1:5:true:true:0.0:integer3,integer64,integer-5:true");

    // An error in the first trigger is reported and the second still runs.
    run(R"(
        local record = handle_trigger
        function handle_trigger(id, ...)
            if id == 1 then error("first fails") end
            record(id, ...)
        end)");
    // The log may already hold such lines, so the later checks compare against this count.
    const std::size_t before = LogCapture::countContaining("SCRIPT_EXCEPTION");
    // The 77 stands for a value the caller has on the stack. A height of 1 after the dispatch
    // shows that fire removed its arguments and the error message even though a call failed.
    lua_pushinteger(L, 77);
    Trigger::fire(table, Trigger::BLOCK_ON, world.get(), entity, nullptr, nullptr, 0.0f);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"2:4:true:false:0.0"}));
    EXPECT_EQ(LogCapture::countContaining("SCRIPT_EXCEPTION"), before + 1);
    EXPECT_GE(LogCapture::countContaining("first fails"), 1u);

    // Without a handler every trigger's call fails on its own.
    run("handle_trigger = nil");
    // run() emptied the stack, so the marker is pushed again.
    lua_pushinteger(L, 77);
    Trigger::fire(table, Trigger::BLOCK_ON, world.get(), entity, nullptr, &cell, 0.0f);
    EXPECT_EQ(lua_gettop(L), 1);
    // One report came from the earlier failure and two from this dispatch, one for each trigger in
    // the slot.
    EXPECT_EQ(LogCapture::countContaining("SCRIPT_EXCEPTION"), before + 3);
    lua_settop(L, 0);
}

// The handler reloads the configuration whose triggers are being fired: the dispatch goes on
// with the table it started from.
TEST_F(Triggers, AReloadDuringTheDispatchKeepsTheFiredTable)
{
    auto& entities = world->getEntityConfigManager();
    ASSERT_EQ(luaL_dostring(L, "return {triggers = {{cType = 1, id = 1}, {cType = 1, id = 2}}}"), LUA_OK);
    ASSERT_TRUE(entities.loadEntityConfig(L, 1, -1));
    lua_settop(L, 0);
    // The reload changes this same config object, as the last two checks show, so its triggers
    // member is replaced while that table is being fired.
    const auto config = entities.getConfig(1);
    // A lambda used as a lua_CFunction cannot capture, so the manager travels as a light userdata
    // upvalue.
    lua_pushlightuserdata(L, &entities);
    lua_pushcclosure(
        L,
        [](lua_State* state) {
            auto* manager = static_cast<QUADRON::EntityConfigManager*>(lua_touserdata(state, lua_upvalueindex(1)));
            luaL_dostring(state, "return {triggers = {{cType = 1, id = 3}}}");
            manager->loadEntityConfig(state, 1, -1);
            // With zero results, Lua discards the table still lying on this call's stack.
            return 0;
        },
        1);
    lua_setglobal(L, "reload");
    run(R"(
        local record = handle_trigger
        function handle_trigger(id, ...) reload() record(id, ...) end)");
    // The handler reloads before it records, so the old table has already left the config when
    // trigger 1 is noted. Trigger 2 can follow only if the dispatch keeps its own share of that
    // table.
    Trigger::fire(config->triggers, Trigger::BLOCK_IN, world.get(), entityWithHp(1.0f), nullptr, nullptr, 0.0f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"1:4:true:false:0.0", "2:4:true:false:0.0"}));
    ASSERT_NE(config->triggers, nullptr);
    EXPECT_EQ(ids(*config->triggers, 1), (std::vector<std::int32_t>{3}));
}

TEST_F(Triggers, EveryReaderReplacesItsTableAtEachLoad)
{
    const char* with = "return {triggers = {{cType = 2, id = 5}}}";
    const char* without = "return {}";
    // Runs the chunk and passes its result to one manager at index -1. The stack is cleared
    // afterwards so that the next manager again finds its table on top.
    auto load = [&](const char* chunk, auto loadInto) {
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK);
        ASSERT_TRUE(loadInto(L));
        lua_settop(L, 0);
    };
    // The block manager is created here, while the other three belong to the world.
    QUADRON::BlockConfigManager blockManager(world.get());
    QUADRON::BlockConfigManager* blocks = &blockManager;
    auto& entities = world->getEntityConfigManager();
    auto& missiles = world->getMissileConfigManager();
    auto& items = world->getDropItemConfigManager();
    auto loadAll = [&](const char* chunk) {
        load(chunk, [&](lua_State* s) { return blocks->loadBlockConfig(s, 4, -1, false); });
        load(chunk, [&](lua_State* s) { return entities.loadEntityConfig(s, 4, -1); });
        load(chunk, [&](lua_State* s) { return missiles.parse(s, 4, -1); });
        load(chunk, [&](lua_State* s) { return items.parse(s, 4, -1); });
    };
    // Fetches the pointers anew on each call, because a load replaces the tables and pointers
    // taken earlier would be stale.
    auto tables = [&] {
        return std::vector<const TriggerTable*>{blocks->getConfig(4, false)->triggers.get(),
                                                entities.getConfig(4)->triggers.get(),
                                                missiles.getConfig(4)->triggers.get(),
                                                items.getConfig(4)->triggers.get()};
    };
    loadAll(with);
    for (const TriggerTable* table : tables())
    {
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(ids(*table, 2), (std::vector<std::int32_t>{5}));
    }
    // Loading the same id without "triggers" must reset the member to null; a reader that assigned
    // it only when triggers are present would still show id 5.
    loadAll(without);
    for (const TriggerTable* table : tables())
        EXPECT_EQ(table, nullptr);
}

TEST_F(Triggers, ScriptsListTheTypeNamesInCodeOrder)
{
    // The script overwrites an entry of the first list and asks again. The second list must be
    // unaffected, so GetTypes has to hand out a new table per call.
    ASSERT_EQ(luaL_dostring(L, R"(
        local types = Trigger.GetTypes()
        types[1] = "changed"
        local again = Trigger.GetTypes()
        return #again, again[1], again[13], again[14])"),
              LUA_OK)
        << lua_tostring(L, -1);
    // The stack was empty before the chunk, so its four results sit at positions 1 to 4 in return
    // order.
    EXPECT_EQ(lua_tointeger(L, 1), 14);
    EXPECT_STREQ(lua_tostring(L, 2), "BLOCK_IN");
    EXPECT_STREQ(lua_tostring(L, 3), "ENTITY_LIFE_DEC");
    EXPECT_STREQ(lua_tostring(L, 4), "MOVE_CUMULATE");
    lua_settop(L, 0);
    ASSERT_EQ(Trigger::getTypes().size(), 14u);
    // The C++ list counts from zero: code 13 is at index 12, while Lua finds it at 13.
    EXPECT_EQ(Trigger::getTypes()[12], "ENTITY_LIFE_DEC");
}
}
}
