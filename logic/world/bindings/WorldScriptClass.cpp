/*
 * Gives Lua scripts their view of the world: its fields, its methods and wrappers for calls that
 * need their own handling of the Lua stack. openWorldScriptClass ties the script names to all of
 * these on one state. Wrappers that use the world read it from argument 1, push their results and
 * return how many there are. Object lists and packet figures are copied into new tables, while
 * configuration tables are passed on by stack index. Word filter and lighting calls go to
 * engine-wide singletons and not to the world.
 */
#include "logic/world/bindings/WorldScriptClass.h"

#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/SceneManager.h"
#include "logic/wordfilter/SensitiveWordFilter.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/EntityOriginalName.h"
#include "logic/world/MapInstanceProxy.h"
#include "logic/world/World.h"
#include "logic/world/bindings/WorldScriptAccessors.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Self is argument 1, so the arguments of a method called with ':' start at index 2.
World* worldSelf(lua_State* L)
{
    return LUA_REGISTER::readSelf<World>(L);
}

// Copies a list into a new Lua array in the same order. An empty list gives an empty table, not
// nil, and a script that changes the table leaves the world's own list alone.
template <typename T>
int pushObjectList(lua_State* L, const std::vector<T*>& objects)
{
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    lua_Integer index = 1;
    for (T* object : objects)
    {
        LUA_REGISTER::LuaValue<T*>::push(L, object);
        // Lua arrays start at 1, hence the first index; the store also pops the object, which
        // leaves the array on top for the next round and for the return.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

// regInstanceWriter({idKey = ..., writer = ...}): how the scripts' instance objects look.
int worldRegInstanceWriter(lua_State* L)
{
    LUA_REGISTER::registerInstanceWriter(L, 2, worldSelf(L));
    return 0;
}

// The template picks the conversion from the element type, so these three list wrappers differ
// only in the list they ask for.
int worldGetAllObject(lua_State* L)
{
    return pushObjectList(L, worldSelf(L)->getAllObject());
}

int worldGetAllEntity(lua_State* L)
{
    return pushObjectList(L, worldSelf(L)->getAllEntity());
}

int worldGetAllDropItem(lua_State* L)
{
    return pushObjectList(L, worldSelf(L)->getAllDropItem());
}

// Returns a table keyed by packet id, each entry holding id, count, size, min and max. The figures
// are a copy taken at the call and do not follow later packets.
int worldGetPacketCount(lua_State* L)
{
    World* world = worldSelf(L);
    // Ids need not be consecutive, so scripts should walk the result with pairs; ipairs would stop
    // at the first gap.
    lua_newtable(L);
    for (const auto& [id, stat] : world->getPacketStats())
    {
        // Room for exactly the five named fields set below; raise the number when a field is
        // added.
        lua_createtable(L, 0, 5);
        lua_pushinteger(L, id);
        lua_setfield(L, -2, "id");
        lua_pushinteger(L, stat.count);
        lua_setfield(L, -2, "count");
        lua_pushinteger(L, stat.size);
        lua_setfield(L, -2, "size");
        lua_pushinteger(L, stat.min);
        lua_setfield(L, -2, "min");
        lua_pushinteger(L, stat.max);
        lua_setfield(L, -2, "max");
        // Pops the finished entry into the outer table: the figures of packet 7 end up at
        // result[7], with result[7].id also 7.
        lua_rawseti(L, -2, id);
    }
    return 1;
}

// (id, table, register flag)
int worldLoadBlockConfig(lua_State* L)
{
    World* world = worldSelf(L);
    // A value that is no integer raises a Lua error here, so nothing below runs with a bad id.
    const lua_Integer id = luaL_checkinteger(L, 2);
    // The manager is given stack index 3 and not a copy, so the type is settled before the call.
    luaL_checktype(L, 3, LUA_TTABLE);
    BlockConfigManager* manager = world->getBlockConfigManager();
    // This manager comes as a pointer and may be absent; the script then gets false rather than an
    // error.
    if (manager == nullptr)
    {
        ZEPH_LOG_ERROR("loadBlockConfig: the world has no block configuration manager");
        lua_pushboolean(L, 0);
        return 1;
    }
    // A left-out flag counts as false, but the number 0 counts as true, since in Lua only nil and
    // false are false.
    lua_pushboolean(L, manager->loadBlockConfig(L, id, 3, lua_toboolean(L, 4) != 0));
    return 1;
}

// One wrapper for the managers whose loaders share the shape (state, id, stack index). The loader
// and the World getter are template arguments, so each instance is a plain Lua C function that
// needs no upvalues. (self, id, table) returns whether the load succeeded.
template <typename Manager, bool (Manager::*load)(lua_State*, std::int64_t, int), Manager& (World::*table)() const>
int worldLoadObjectConfig(lua_State* L)
{
    World* world = worldSelf(L);
    const lua_Integer id = luaL_checkinteger(L, 2);
    luaL_checktype(L, 3, LUA_TTABLE);
    // The getter runs first and yields the manager, then the loader is called on it. The brackets
    // are needed because a call binds tighter than ->* and .*.
    lua_pushboolean(L, ((world->*table)().*load)(L, id, 3));
    return 1;
}

// (self, text). Returns the filtered text, or the text as it came when there is no filter. Self is
// not read, but it still takes up argument 1.
int worldFilterWord(lua_State* L)
{
    std::size_t length = 0;
    // Stands before the string is built: a Lua error may leave by longjmp, which would skip the
    // destructor.
    const char* text = luaL_checklstring(L, 2, &length);
    // The filter changes its argument in place, and the memory of a Lua string must not be written
    // to, so it works on a copy.
    ZEPH::String filtered(text, length);
    if (SensitiveWordFilter* filter = SensitiveWordFilter::Instance())
        filter->filter(filtered);
    lua_pushlstring(L, filtered.data(), filtered.size());
    return 1;
}

// (self, text). Without a filter the answer is false, which a script cannot tell from text that
// was checked and found to hold no such word.
int worldIsContainSensitiveWord(lua_State* L)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    SensitiveWordFilter* filter = SensitiveWordFilter::Instance();
    lua_pushboolean(L, filter != nullptr && filter->containsSensitiveWord(ZEPH::String(text, length)));
    return 1;
}

// (self, word). Without a filter the word is dropped silently; it is not kept for a filter created
// later.
int worldAddSensitiveWord(lua_State* L)
{
    std::size_t length = 0;
    const char* word = luaL_checklstring(L, 2, &length);
    if (SensitiveWordFilter* filter = SensitiveWordFilter::Instance())
        filter->addWord(ZEPH::String(word, length));
    return 0;
}

// Hands the whole Lua stack to the manager and returns nothing to the script; without a manager
// the call has no effect.
int worldRegisterBlockIds(lua_State* L)
{
    if (BlockConfigManager* manager = worldSelf(L)->getBlockConfigManager())
        manager->registerBlockIds(L);
    return 0;
}

// Reads the render settings of the engine root, so the answer is the same whichever world is
// asked. Without a root it is false.
int worldGetEnableNewLighting(lua_State* L)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    lua_pushboolean(L, root != nullptr && root->getRenderSettings().world().enableNewLighting);
    return 1;
}

// (self, flag). A left-out flag reads as false and so turns the lighting off.
int worldSetEnableNewLighting(lua_State* L)
{
    if (ZEPH::Root* root = ZEPH::Root::Instance())
        root->getRenderSettings().world().enableNewLighting = lua_toboolean(L, 2) != 0;
    return 0;
}

// A missing mask reads as 0, and so answers false.
int worldCheckEditor(lua_State* L)
{
    lua_pushboolean(L, worldSelf(L)->checkEditor(readTruncatedInt32(L, 2)));
    return 1;
}

// Called with '.': the name is the first argument.
int worldGetEntityOriginalName(lua_State* L)
{
    const ZEPH::String original = entityOriginalName(LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 1));
    lua_pushlstring(L, original.data(), original.size());
    return 1;
}

int worldGetMapInstanceProxy(lua_State* L)
{
    LUA_REGISTER::pushInstance(L, worldSelf(L)->getMapInstanceProxy());
    return 1;
}
}

// Entries given to function are raw Lua C functions that handle the stack themselves, while those
// given to method are World members bound directly. The strings are what scripts use and may
// differ from the C++ names, as opType does from m_nOpType, so a renamed member must keep its
// string.
void openWorldScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(World), "World");
    LUA_REGISTER::class_def<World>("World", L)
        .variable<&World::m_bEditor>("isEditor")
        .accessor<EditorTypeAccessor>("editorType")
        .variable<&World::isEditorEnvironment>("isEditorEnvironment")
        .variable<&World::disableGetMouseOver>("disableGetMouseOver")
        .variable<&World::isForTest>("isForTest")
        .variable<&World::m_bEnablePhysicsSimulation>("enablePhysicsSimulation")
        .variable<&World::isUseTerrainViewr>("isUseTerrainViewr")
        .variable<&World::isUsePhysical>("isUsePhysical")
        .variable<&World::canPushable>("canPushable")
        .variable<&World::isHideActor>("isHideActor")
        .variable<&World::packetCountEnable>("packetCountEnable")
        .variable<&World::disableDrawSelectionBox>("disableDrawSelectionBox")
        .variable<&World::disableCameraCollision>("disableCameraCollision")
        .variable<&World::disableStaticEntityTick>("disableStaticEntityTick")
        .variable<&World::normalEntityTickCount>("normalEntityTickCount")
        .variable<&World::staticEntityTickCount>("staticEntityTickCount")
        .variable<&World::normalEntityLateTickCount>("normalEntityLateTickCount")
        .variable<&World::staticEntityLateTickCount>("staticEntityLateTickCount")
        .variable<&World::enableMapEvent>("enableMapEvent")
        .variable<&World::enableBatchSceneStatic>("enableBatchSceneStatic")
        .variable<&World::m_nOpType>("opType")
        .method("isTimeStopped", &World::isTimeStopped)
        .method("setTimeStopped", &World::setTimeStopped)
        .method("setWorldTimeSpeed", &World::setWorldTimeSpeed)
        .method("getWorldTimeSpeed", &World::getWorldTimeSpeed)
        .method("getWorldTime", &World::getWorldTime)
        .method("setWorldTime", &World::setWorldTime)
        .method("getObject", &World::getObject)
        .method("getEntity", &World::getEntity)
        .method("getDropItem", &World::getDropItem)
        .function("getAllObject", &worldGetAllObject)
        .function("getAllEntity", &worldGetAllEntity)
        .function("getAllDropItem", &worldGetAllDropItem)
        .method("removeObject", &World::removeObject)
        .method("getTickCount", &World::getTickCount)
        .function("loadBlockConfig", &worldLoadBlockConfig)
        .function("loadBuffConfig", &worldLoadObjectConfig<BuffConfigManager, &BuffConfigManager::loadBuffConfig,
                                                           &World::getBuffConfigManager>)
        .function("loadEntityConfig",
                  &worldLoadObjectConfig<EntityConfigManager, &EntityConfigManager::loadEntityConfig,
                                         &World::getEntityConfigManager>)
        .function("loadMissileConfig",
                  &worldLoadObjectConfig<MissileConfigManager, &MissileConfigManager::parse,
                                         &World::getMissileConfigManager>)
        .function("loadDropItemConfig",
                  &worldLoadObjectConfig<DropItemConfigManager, &DropItemConfigManager::parse,
                                         &World::getDropItemConfigManager>)
        .method("nextLocalID", &World::nextLocalID)
        .method("clearPacketCount", &World::clearPacketCount)
        .function("getPacketCount", &worldGetPacketCount)
        .function("filterWord", &worldFilterWord)
        .function("isContainSensitiveWord", &worldIsContainSensitiveWord)
        .function("addSensitiveWord", &worldAddSensitiveWord)
        .function("regInstanceWriter", &worldRegInstanceWriter)
        .method("createMap", &World::createMap)
        .method("isGamePause", &World::isGamePause)
        .method("setGamePause", &World::setGamePause)
        .method("getSceneManager", &World::getSceneManager)
        .function("checkEditor", &worldCheckEditor)
        .function("registerBlockIds", &worldRegisterBlockIds)
        .function("getEntityOriginalName", &worldGetEntityOriginalName)
        .method("httpGetResource", &World::httpGetResource)
        .method("setNeedShowLuaErrorMessage", &World::setNeedShowLuaErrorMessage)
        .method("getNeedShowLuaErrorMessage", &World::getNeedShowLuaErrorMessage)
        .method("setEnableCollision", &World::setEnableCollision)
        .method("currentSyncTick", &World::currentSyncTick)
        .function("getMapInstanceProxy", &worldGetMapInstanceProxy)
        .method("setWorldDisableShadow", &World::setWorldDisableShadow)
        .function("getEnableNewLighting", &worldGetEnableNewLighting)
        .function("setEnableNewLighting", &worldSetEnableNewLighting);
}

// Only queues the open function. Adding it once keeps a second world from queuing it again.
void registerWorldScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openWorldScriptClass);
}
}
