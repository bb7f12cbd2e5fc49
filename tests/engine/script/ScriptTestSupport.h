#pragma once

#include "engine/script/LuaEngine.h"
#include "platform/log/LogMessage.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace ScriptTest
{
// Every log record of the process from the first call on, delivered by the logging kit's worker.
class LogCapture
{
public:
    static void install();
    static void clear();
    // Waits for the worker, then copies what it delivered.
    static std::vector<Platform::LogMessage> records();
    static std::vector<std::string> texts();
    // Whether any record's text holds part.
    static bool anyContains(const std::string& part);
    // The texts of records that start with "[Lua] ".
    static std::vector<std::string> luaTexts();
};

// A set-up Lua engine with the log captured and no script archive.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs code as a chunk named "=test" under a plain protected call: the error text, or "".
    std::string run(const char* code);
    // Runs code and returns its one result as text (tostring); the error text on failure.
    std::string eval(const char* code);

    lua_State* L = nullptr;
    LUA_REGISTER::LuaEngine engine;
};
}
