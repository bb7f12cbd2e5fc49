#include "client/input/ShaderScriptModule.h"

#include "client/script/ClientLuaEngine.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"
#include "tests/engine/gles2/GLES2TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
const char* const VertexText = "attribute vec4 pos; void main() { gl_Position = pos; }";
const char* const PixelText = "void main() { gl_FragColor = vec4(1.0); }";

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A manager without a renderer: every program it is asked to make fails.
class RendererlessPrograms : public ZEPH::ShaderProgramManager
{
public:
    bool useProgram(std::uint32_t) override { return false; }
};

class ShaderScriptModuleTest : public ZEPH::GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        QUADRON::preloadShaderScriptModule(L);
        lua_pushstring(L, VertexText);
        lua_setglobal(L, "VS");
        lua_pushstring(L, PixelText);
        lua_setglobal(L, "PS");
    }
    void TearDown() override
    {
        lua_close(L);
        GLES2RendererTest::TearDown();
    }

    // The error text of the code, "" when it runs.
    std::string run(const std::string& code)
    {
        const int status = luaL_dostring(L, code.c_str());
        std::string error = status == LUA_OK ? "" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }

    lua_State* L = nullptr;
};
}

TEST_F(ShaderScriptModuleTest, ASecondLoadOfANameKeepsTheFirstProgram)
{
    ZEPH::ShaderProgramManager& programs = *ZEPH::ShaderProgramManager::current();
    const std::size_t before = programs.getProgramCount();
    EXPECT_EQ(run("assert(shader == nil)\nlocal s = require('shader.core')\n"
                  "assert(select('#', s.load('scripted', VS, PS)) == 0)"),
              "");
    ZEPH::ShaderProgram* first = programs.findShaderProgram("scripted");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(run("local s = require('shader.core')\nassert(select('#', s.load('scripted', 'other vs', 'other ps')) == 0)"),
              "");
    EXPECT_EQ(programs.findShaderProgram("scripted"), first);
    EXPECT_EQ(programs.getProgramCount(), before + 1);
}

TEST_F(ShaderScriptModuleTest, ANonStringIsRefusedBeforeTheManagerIsAsked)
{
    ZEPH::ShaderProgramManager& programs = *ZEPH::ShaderProgramManager::current();
    const std::size_t before = programs.getProgramCount();
    EXPECT_NE(run("require('shader.core').load('numbered', 5, 'ps')")
                  .find("bad argument #2 to 'load' (string expected, got number)"),
              std::string::npos);
    EXPECT_NE(run("require('shader.core').load(nil, 'vs', 'ps')").find("bad argument #1"), std::string::npos);
    EXPECT_NE(run("require('shader.core').load('a', 'vs')").find("bad argument #3"), std::string::npos);
    EXPECT_EQ(programs.getProgramCount(), before);
    EXPECT_EQ(programs.findShaderProgram("numbered"), nullptr);
}

TEST_F(ShaderScriptModuleTest, AManagerThatFailsRaisesTheErrorWithTheThreeTexts)
{
    releaseRenderer();
    EXPECT_TRUE(endsWith(run("require('shader.core').load('x', 'v', 'p')"), ":1: load shader error x\nvs:v\nps:p\n"));
    RendererlessPrograms programs;
    EXPECT_TRUE(endsWith(run("require('shader.core').load('broken', 'the vs', 'the ps')"),
                         ":1: load shader error broken\nvs:the vs\nps:the ps\n"));
    EXPECT_EQ(programs.findShaderProgram("broken"), nullptr);
}

TEST_F(ShaderScriptModuleTest, TheClientEngineRequiresItOnDemand)
{
    auto engine = GameClient::createClientLuaEngine("lua/client", "g1", "en");
    lua_State* state = engine->getState();
    ASSERT_EQ(luaL_dostring(state, "return package.loaded['shader.core'] == nil and shader == nil and "
                                   "type(require('shader.core').load) == 'function'"),
              LUA_OK);
    EXPECT_TRUE(lua_toboolean(state, -1));
}
