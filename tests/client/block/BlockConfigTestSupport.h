#pragma once

#include "client/block/BlockConfigManagerClient.h"
#include "logic/world/World.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

// A logic world holding the client's block table, with its Lua state; block tables are written
// in Lua. The placeholder's minimap colour is computed once a process, with the image manager of
// that time: each world computes its own.
class BlockConfigWorld
{
public:
    BlockConfigWorld()
        : world(std::make_unique<QUADRON::World>("g1"))
    {
        QUADRON::BlockConfigManagerClient::forgetPlaceholderMinimapColor();
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManagerClient>(world.get()));
        manager = static_cast<QUADRON::BlockConfigManagerClient*>(world->getBlockConfigManager());
        L = world->getLuaState();
    }
    ~BlockConfigWorld() { QUADRON::BlockConfigManagerClient::forgetPlaceholderMinimapColor(); }
    BlockConfigWorld(const BlockConfigWorld&) = delete;
    BlockConfigWorld& operator=(const BlockConfigWorld&) = delete;

    // Registers the table written in Lua under the id.
    bool load(std::int64_t id, const std::string& table, bool loadResources = false)
    {
        const std::string chunk = "return " + table;
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        const bool loaded = manager->loadBlockConfig(L, id, -1, loadResources);
        lua_settop(L, 0);
        return loaded;
    }

    QUADRON::BlockConfigClient& config(std::int32_t id, bool loadResources = false)
    {
        return manager->getClientConfig(id, loadResources);
    }

    std::unique_ptr<QUADRON::World> world;
    QUADRON::BlockConfigManagerClient* manager = nullptr;
    lua_State* L = nullptr;
};
