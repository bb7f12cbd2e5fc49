#include "tests/logic/world/WorldTestSupport.h"

#include <string>

namespace WorldTest
{
namespace
{
// What the script surface of "World" and "WorldConfig" adds to the world's own behaviour.
class WorldScriptSurface : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
        lua_setglobal(L, "w");
    }
};

TEST_F(WorldScriptSurface, ScriptsSeeTheWorldsConversionsAndStatics)
{
    world->setEditorType(2);
    spawn(1879048195);
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"w:checkEditor(-1)", "true"},
        {"w:checkEditor(4)", "false"},
        {"w:checkEditor(2)", "true"},
        {"w:checkEditor(2.9)", "true"},
        {"w:checkEditor()", "false"},
        {"w:nextLocalID()", "1879048193"},
        {"w:nextLocalID()", "1879048194"},
        {"w:nextLocalID()", "1879048196"},
        {"World.getEntityOriginalName('a&$[k]=Red;&b')", "aRedb"},
        {"World.getEntityOriginalName('a&$[k]&b')", "ab"},
        {"World.getEntityOriginalName('plain&name')", "plain&name"},
        {"(function() w:clearPacketCount() return next(w:getPacketCount()) end)()", "nil"},
        {"(function() w.editorType = 2.9 return math.type(w.editorType) .. w.editorType end)()", "float2.0"},
        {"(function() w.editorType = -3.7 return w.editorType end)()", "-3.0"},
        {"w:getMapInstanceProxy()", "nil"},
        {"WorldConfig.Load('{\"physicsTickRate\": ')", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    EXPECT_EQ(world->getEditorType(), -3);
    EXPECT_EQ(LogCapture::countContaining("Failed to parse game setting.json: offset "), 1u);
}

TEST_F(WorldScriptSurface, AMethodCalledWithADotRaisesTheNoClassErrorWithItsTraceback)
{
    const std::string error = eval("select(2, pcall(w.isTimeStopped))");
    EXPECT_NE(error.find("\n no class at first argument. (forgot ':' expression ?)"), std::string::npos) << error;
    EXPECT_NE(error.find("stack traceback"), std::string::npos) << error;
}
}
}
