/*
 * Checks that the bundled C modules work inside the engine's Lua state and share its single Lua
 * core. The fixture registers the modules for require; the tests then inspect the process's mapped
 * libraries, call functions from each module, and raise a module error through a native frame.
 */
#include "engine/script/LuaCModules.h"

#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace
{
class LuaCModulesTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const std::pair<const char*, lua_CFunction> modules[] = {{"lfs", &luaopen_lfs},
                                                                 {"cjson", &luaopen_cjson},
                                                                 {"socket.core", &luaopen_socket_core},
                                                                 {"mime.core", &luaopen_mime_core}};
        for (const auto& [name, open] : modules)
        {
            // The final 0 keeps the module out of the globals; it is only recorded as loaded,
            // where require finds it. The call also leaves the module on the stack, hence the pop.
            luaL_requiref(L, name, open, 0);
            lua_pop(L, 1);
        }
    }
};

// Every Lua core library that the process has mapped, by file name.
std::set<std::string> mappedLuaCores()
{
    std::set<std::string> cores;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
    {
        const std::size_t slash = line.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string file = line.substr(slash + 1);
        // One library is mapped in several segments and may carry a version suffix. Cutting at
        // ".so" makes liblua5.3.so.0 into liblua5.3, and the set merges repeats.
        if (file.rfind("liblua5.3.so", 0) == 0 || file.rfind("liblua5.3-c++.so", 0) == 0)
            cores.insert(file.substr(0, file.find(".so")));
    }
    return cores;
}

TEST_F(LuaCModulesTest, ModulesRunOnTheEnginesOneCore)
{
    EXPECT_EQ(mappedLuaCores(), (std::set<std::string>{"liblua5.3-c++"}));
}

TEST_F(LuaCModulesTest, ModuleTablesAreUsableByTheEngineState)
{
    EXPECT_EQ(eval("require('cjson').decode('{\"a\":[1,2,3]}').a[3] == 3"), "true");
    EXPECT_EQ(eval("require('cjson').encode({1, 'x'})"), "[1,\"x\"]");
    EXPECT_EQ(eval("type(require('lfs').currentdir())"), "string");
    EXPECT_EQ(eval("require('mime.core').b64('Lua')"), "THVh");
    EXPECT_EQ(eval("type(require('socket.core').gettime())"), "number");
}

// A module's error unwinds through native frames, running their destructors, as an error of
// the engine's own functions does: both raise on one core.
struct DestructionWitness
{
    static inline int s_nDestroyed = 0;
    ~DestructionWitness() { ++s_nDestroyed; }
};

int decodeWithWitness(lua_State* L)
{
    // Destroyed on the error path only if the error unwinds the C++ stack; a longjmp past this
    // frame would not run the destructor.
    DestructionWitness witness;
    lua_getglobal(L, "require");
    lua_pushliteral(L, "cjson");
    lua_call(L, 1, 1);
    lua_getfield(L, -1, "decode");
    lua_pushliteral(L, "{ not json");
    lua_call(L, 1, 1);
    return 1;
}

TEST_F(LuaCModulesTest, ModuleErrorUnwindsThroughNativeDestructors)
{
    // The counter is static, so it is reset to make the expected 1 belong to this call alone.
    DestructionWitness::s_nDestroyed = 0;
    lua_pushcfunction(L, &decodeWithWitness);
    ASSERT_NE(lua_pcall(L, 0, 1, 0), LUA_OK);
    EXPECT_THAT(lua_tostring(L, -1), ::testing::HasSubstr("Expected object key string"));
    lua_pop(L, 1);
    EXPECT_EQ(DestructionWitness::s_nDestroyed, 1);
}
}
