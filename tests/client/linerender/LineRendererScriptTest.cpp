/*
 * Drives a line renderer from Lua and checks the result from both sides: script assertions read
 * values back through the script methods, and C++ reads the node itself. Each script goes through
 * run, which turns a Lua failure into a string, so an empty string means success. Objects reach
 * the scripts as globals.
 */
#include "client/linerender/LineRenderer.h"
#include "client/linerender/bindings/MaterialScriptRef.h"
#include "engine/script/ProxyPush.h"
#include "tests/logic/movable/MovableTestSupport.h"
#include "tests/support/ClientFlagWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using QUADRON::LineRenderer;

// The script class over a client-flagged world; no renderer: nothing is drawn.
class LineRendererScriptTest : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        LineRenderer::registerClass();
        MovableFixture::SetUp();
    }
    std::unique_ptr<QUADRON::World> makeWorld() override { return std::make_unique<QUADRON::ClientFlagWorld>(); }

    std::string run(const char* code)
    {
        // The message is copied before the stack is cleared, because Lua owns the string behind
        // lua_tostring. Clearing drops the whole stack, so a value a later script needs has to be
        // stored as a global first.
        const int status = luaL_dostring(L, code);
        std::string error = status == LUA_OK ? "" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }
};
}

TEST_F(LineRendererScriptTest, ScriptsSetTheColourWidthCurveAndMaterial)
{
    auto* line = make<LineRenderer>();
    LUA_REGISTER::pushInstance(L, line);
    lua_setglobal(L, "line");
    // The colour set has three components and the fourth reads back as 1. The fractions 0.5 and
    // 0.25 are exact in binary, so == holds even after a trip through float.
    EXPECT_EQ(run("assert(line:getWidth() == 1)"
                  " local c = line:getColor() assert(c[1] == 1 and c[2] == 1 and c[3] == 1 and c[4] == 1)"
                  " line:setColor({0.5, 0.25, 0}) line:setWidth(3) line:setSegmentLength(2)"
                  " line:setCurve({ getVersion = function() return 4 end })"
                  " c = line:getColor() assert(c[1] == 0.5 and c[2] == 0.25 and c[3] == 0 and c[4] == 1)"
                  " assert(line:getWidth() == 3)"),
              "");
    EXPECT_EQ(line->getLineObject()->getSegmentLength(), 2.0f);

    ZEPH::Ref<ZEPH::Material> material(new ZEPH::Material("LineScript"));
    LUA_REGISTER::pushAutoRefProxy(L, material.get());
    lua_setglobal(L, "material");
    EXPECT_EQ(run("line:setMaterial(material)"), "");
    EXPECT_EQ(line->getMaterial(), material.get());
    EXPECT_EQ(run("line:setMaterial(nil)"), "");
    EXPECT_EQ(line->getMaterial(), nullptr);
    // A plain proxy of the material, which holds no count of it.
    LUA_REGISTER::pushPtrProxy(L, material.get());
    lua_setglobal(L, "uncounted");
    // Only a part of the message is looked for, since Lua can put the chunk name and line in
    // front.
    EXPECT_NE(run("line:setMaterial(uncounted)").find("ProxyDataToCpp error: need to be ZEPH::Ref"), std::string::npos);
    EXPECT_NE(run("line:setMaterial(5)").find("no class at first argument"), std::string::npos);
}
