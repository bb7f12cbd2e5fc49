/*
 * Shared fixture for the settings tests: it creates the engine root before each test and tears
 * everything down after it. The world and the settings are made only when a test asks, and a test
 * that wants script events from the settings' construction has to make the world first. Time
 * stands still unless a test assigns the millisecond counter.
 */
#pragma once

#include "engine/root/Root.h"
#include "engine/script/LuaValue.h"
#include "logic/world/GameSettings.h"
#include "logic/world/World.h"
#include "logic/world/bindings/GameSettingsScriptClass.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace GameSettingsTest
{
// An engine root whose timer the test sets, and, on request, a world whose scripts record
// "key_event" and "on_quality_level_change" as text ("key.rise=true,", "2,").
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        QUADRON::registerGameSettingsScriptClass();
        root = ZEPH::Singleton<ZEPH::Root>::create();
        // The lambda reads nowMs at each call, so assigning it moves the clock at once. The cast
        // comes before the multiplication to keep large millisecond values from overflowing 32
        // bits.
        root->setMicrosecondClock([this] { return static_cast<std::int64_t>(nowMs) * 1000; });
    }

    void TearDown() override
    {
        // Settings go first, so their destructor still finds the world and the root; the root goes
        // last.
        settings.reset();
        world.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    void makeWorld()
    {
        world = std::make_unique<QUADRON::World>();
        L = world->getLuaState();
        ASSERT_EQ(luaL_dostring(L, R"(
            keys = ""
            function key_event(name, pressing) keys = keys .. name .. "=" .. tostring(pressing) .. "," end
            levels = ""
            function on_quality_level_change(level) levels = levels .. math.tointeger(level) .. "," end
        )"),
                  LUA_OK)
            << lua_tostring(L, -1);
    }

    void makeSettings() { settings = std::make_unique<QUADRON::GameSettings>(); }

    // The settings as the script global "gs".
    void exposeSettings()
    {
        // Needs makeWorld and makeSettings beforehand, since it uses both L and the settings
        // pointer.
        LUA_REGISTER::LuaValue<QUADRON::GameSettings*>::push(L, settings.get());
        lua_setglobal(L, "gs");
    }

    // The script global as text.
    std::string global(const char* name) const
    {
        lua_getglobal(L, name);
        // Lua counts numbers as strings here, so a numeric global comes back as text too; nil,
        // tables and booleans give an empty string.
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    void clearRecords()
    {
        ASSERT_EQ(luaL_dostring(L, "keys = '' levels = ''"), LUA_OK);
    }

    ZEPH::RenderSettings& render() { return root->getRenderSettings(); }

    ZEPH::Root* root = nullptr;
    std::uint32_t nowMs = 0;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::GameSettings> settings;
    lua_State* L = nullptr;
};
}
