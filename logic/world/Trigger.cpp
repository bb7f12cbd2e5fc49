/*
 * Turns a config's trigger list into a table of slots by type and runs one slot when its event is
 * fired. parseTriggers reads each element, has create pick the class for its type and files the
 * result in that type's slot. fire later walks the slot and calls handle, which by default ends in
 * the script function handle_trigger.
 */
#include "logic/world/Trigger.h"

#include "engine/script/LuaEngine.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/world/Object.h"
#include "logic/world/TriggerEntityLifeDec.h"
#include "logic/world/World.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// The block cell of a trigger call: integer components under the global "Vector3".
struct TriggerCell
{
    // A reference, so the cell is good only while the caller's position lives; callScript builds
    // it just for the call.
    const BlockPos& position;
};
}
}

namespace LUA_REGISTER
{
template <>
struct LuaValue<QUADRON::TriggerCell>
{
    // Leaves exactly one value on the stack: each setfield and the setmetatable pop what was
    // pushed above the table at -2. If the global is nil, the table simply has no metatable.
    static void push(lua_State* L, const QUADRON::TriggerCell& cell)
    {
        lua_createtable(L, 0, 3);
        lua_pushinteger(L, cell.position.x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, cell.position.y);
        lua_setfield(L, -2, "y");
        lua_pushinteger(L, cell.position.z);
        lua_setfield(L, -2, "z");
        lua_getglobal(L, "Vector3");
        lua_setmetatable(L, -2);
    }
};
}

namespace QUADRON
{
namespace
{
using TriggerFactory = std::unique_ptr<Trigger> (*)();

// A null factory means the plain Trigger class, so only types with a class of their own need an
// entry.
struct TriggerKinds
{
    std::array<TriggerFactory, TriggerTable::SlotCount> factories{};
    std::vector<std::string> names;
};

const TriggerKinds& triggerKinds()
{
    static const TriggerKinds s_kinds = [] {
        TriggerKinds kinds;
        kinds.names = {"BLOCK_IN",         "BLOCK_OUT",        "BLOCK_ON",         "BLOCK_LEAVE",
                       "BLOCK_TOUCH",      "BLOCK_TOUCH_TOP",  "BLOCK_APART",      "ENTITY_ON",
                       "ENTITY_COLLISION", "ENTITY_COLLISION_TOP", "ENTITY_TOUCH_ALL", "ENTITY_APART",
                       "ENTITY_LIFE_DEC",  "MOVE_CUMULATE"};
        kinds.factories[Trigger::ENTITY_LIFE_DEC] = [] {
            return std::unique_ptr<Trigger>(std::make_unique<TriggerEntityLifeDec>());
        };
        return kinds;
    }();
    return s_kinds;
}

bool isTriggerType(std::int32_t type)
{
    return type >= 1 && type <= Trigger::LastType;
}
}

void Trigger::parseParams(const ConfigTableReader& /*params*/) {}

void Trigger::handle(World* world, Object* a, Object* b, const BlockPos* position, float value)
{
    callScript(world, a, b, position, value);
}

void Trigger::callScript(World* world, Object* a, Object* b, const BlockPos* position, float value) const
{
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    if (engine == nullptr || engine->getState() == nullptr)
        return;
    const lua_Integer scriptId = id;
    const lua_Number scriptValue = value;
    // Without a position the last argument is left out, which a script function with a named
    // parameter there sees as nil.
    if (position != nullptr)
        engine->callFunction("handle_trigger", scriptId, a, b, scriptValue, TriggerCell{*position});
    else
        engine->callFunction("handle_trigger", scriptId, a, b, scriptValue);
}

void Trigger::registerTypes()
{
    triggerKinds();
}

const std::vector<std::string>& Trigger::getTypes()
{
    return triggerKinds().names;
}

std::unique_ptr<Trigger> Trigger::create(std::int32_t type)
{
    if (!isTriggerType(type))
        return nullptr;
    const TriggerFactory factory = triggerKinds().factories[static_cast<std::size_t>(type)];
    return factory != nullptr ? factory() : std::make_unique<Trigger>();
}

std::shared_ptr<const TriggerTable> Trigger::parseTriggers(const ConfigTableReader& config)
{
    if (!config.pushSubtable("triggers"))
        return nullptr;
    lua_State* L = config.getState();
    const int list = lua_gettop(L);
    // A present but empty list gives an empty table, while a config without the list gives null;
    // fire accepts both.
    auto table = std::make_shared<TriggerTable>();
    // Raw reads: a metatable cannot make the walk endless.
    for (lua_Integer i = 1; lua_rawgeti(L, list, i) == LUA_TTABLE; ++i)
    {
        const ConfigTableReader element(L, -1);
        // 0 is no valid type, so create refuses an element whose cType leaves this untouched.
        std::int32_t type = 0;
        element.read("cType", type);
        if (std::unique_ptr<Trigger> trigger = create(type))
        {
            element.read("id", trigger->id);
            if (element.pushSubtable("params"))
            {
                trigger->parseParams(ConfigTableReader(L, -1));
                lua_pop(L, 1);
            }
            table->slots[static_cast<std::size_t>(type)].push_back(std::move(trigger));
        }
        lua_pop(L, 1);
    }
    // The walk ends at the first entry that is not a table, with that value still on the stack
    // above the list; this drops both. Entries after such a gap are not read.
    lua_settop(L, list - 1);
    return table;
}

// table is taken by value so that the triggers outlive the loop even if a handler makes the owner
// replace its table. Within a slot they run in config order.
void Trigger::fire(std::shared_ptr<const TriggerTable> table, std::int32_t type, World* world, Object* a,
                   Object* b, const BlockPos* position, float value)
{
    if (table == nullptr || type < 0 || type >= TriggerTable::SlotCount)
        return;
    for (const std::unique_ptr<Trigger>& trigger : table->slots[static_cast<std::size_t>(type)])
        trigger->handle(world, a, b, position, value);
}
}
