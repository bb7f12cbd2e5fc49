/*
 * Drives the PlaneObject script class from Lua chunks and checks the effect on the C++ side. A
 * chunk creates a plane and hands it to show(), which gives it to the fixture's manager and
 * remembers it weakly. The test then inspects the same plane for pending changes, reference counts
 * and lifetime. Each test gets a new Lua state, so globals set by one chunk last for later chunks
 * of that test only.
 */
#include "engine/planeobject/bindings/PlaneObjectScriptClass.h"

#include "engine/planeobject/PlaneObject.h"
#include "engine/planeobject/PlaneObjectManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/SharedObjectArgument.h"
#include "engine/script/class_def.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace ZEPH
{
namespace
{
// show(plane): the map's manager takes the plane, as a map instance that spawns it does.
PlaneObjectManager* s_pManager = nullptr;
// Being weak, it gives a test access to the plane without counting as an owner, so expired() tells
// when the last real owner has let go.
std::weak_ptr<PlaneObject> s_shown;

// Lua calls this as a plain C function with no access to the fixture, which is why the manager and
// the plane are passed through statics. The shared pointer read from the argument makes the
// manager a co-owner beside the script.
int show(lua_State* L)
{
    std::shared_ptr<PlaneObject> plane = LUA_REGISTER::readSharedObject<PlaneObject>(L, 1);
    s_shown = plane;
    s_pManager->addPlaneObject(plane);
    return 0;
}

class PlaneObjectScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlaneObject::resetIdCounter(0);
        s_pManager = &manager;
        L = luaL_newstate();
        luaL_openlibs(L);
        ASSERT_EQ(luaL_dostring(L, "Vector2 = {} Vector3 = {} Quaternion = {}"), LUA_OK);
        lua_register(L, "show", &show);
        LUA_REGISTER::class_def<Material>("Material", L);
        openPlaneObjectScriptClass(L);
    }
    void TearDown() override
    {
        // Closing the state finalises the planes the script still owns. The manager is a fixture
        // member and is destroyed only after TearDown, so it still exists at this point.
        lua_close(L);
        s_pManager = nullptr;
        PlaneObject::resetIdCounter(0);
    }

    // Returns the chunk's last result as text, "" when there is none or it has no text form, and
    // "error: " with the message when the chunk fails. The text is copied before lua_settop,
    // because Lua may free a string once it is off the stack.
    std::string run(const char* chunk)
    {
        if (luaL_dostring(L, chunk) != LUA_OK)
        {
            std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return "error: " + error;
        }
        std::string text = lua_gettop(L) > 0 && lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_settop(L, 0);
        return text;
    }

    PlaneObjectManager manager;
    lua_State* L = nullptr;
};
}

TEST_F(PlaneObjectScripts, NewPlanesTakeTheirOwnIdsAndTheDefaults)
{
    // The expected text reads as ids 0 and 1, scale 1 1, rotation 1 0 0 0 in the order w, x, y, z,
    // four colour channels of 1.0, and nil for the material.
    EXPECT_EQ(run("local a, b = PlaneObject.Create(), PlaneObject.Create() "
                  "local s, r = a:getScale(), a:getRotation() "
                  "return string.format('%d %d %g %g %g %g %g %g %s', a:getId(), b:getId(), s.x, s.y, r.w, r.x, r.y, r.z, "
                  "table.concat(a:getColor(), ' ')) .. ' ' .. tostring(a:getMaterial())"),
              "0 1 1 1 1 0 0 0 1.0 1.0 1.0 1.0 nil");
    EXPECT_EQ(run("local p = PlaneObject.Create() p:setPosition({x = 1, y = 2, z = 3}) p:setScale({x = 4, y = 5}) "
                  "local v, s = p:getPosition(), p:getScale() return string.format('%g %g %g %g %g', v.x, v.y, v.z, s.x, s.y)"),
              "1 2 3 4 5");
}

TEST_F(PlaneObjectScripts, OnlyAChangedColourMarksAShownPlane)
{
    run("plane = PlaneObject.Create() show(plane)");
    // The result of run() is not looked at here; a chunk that failed before show() leaves no live
    // plane, and the assertion below stops the test.
    const std::shared_ptr<PlaneObject> plane = s_shown.lock();
    ASSERT_NE(plane, nullptr);
    manager.render();
    // White is the default colour, so with only three channels given the missing alpha must not
    // count as a change.
    run("plane:setColor({1, 1, 1})");
    EXPECT_FALSE(manager.isPending(plane.get()));
    run("plane:setColor({1, 0.5, 1, 1})");
    EXPECT_TRUE(manager.isPending(plane.get()));
}

TEST_F(PlaneObjectScripts, APlaneLivesOnWhileAMapShowsItAndMaterialsAreCounted)
{
    Ref<Material> material(new Material("plane.mat"));
    LUA_REGISTER::LuaValue<Ref<Material>>::push(L, material);
    lua_setglobal(L, "material");
    run("local p = PlaneObject.Create() p:setMaterial(material) show(p) p = nil material = nil collectgarbage()");
    std::shared_ptr<PlaneObject> plane = s_shown.lock();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getMaterial(), material.get());
    // One reference is the test's and one the plane's. The script's own was collected, and without
    // a render() no renderer has taken another.
    EXPECT_EQ(material->getRefCount(), 2);
    manager.removePlaneObject(plane.get());
    plane.reset();
    EXPECT_TRUE(s_shown.expired());
    EXPECT_EQ(material->getRefCount(), 1);
    // A successful call returns nothing and would give "", so any text here is the error for
    // passing a number as a material.
    EXPECT_NE(run("PlaneObject.Create():setMaterial(3)"), "");
}

// Planes a script makes are charged to its state until the last owner lets them go: a state of a
// script engine, which has bounds.
TEST_F(PlaneObjectScripts, PlanesAreChargedToTheScriptsState)
{
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    // The fixture's state comes straight from luaL_newstate, so the class is opened once more in
    // the engine's own state.
    lua_State* bounded = engine.getState();
    openPlaneObjectScriptClass(bounded);
    TestSupport::expectScriptChargeHolds(
        bounded, engine.bounds(), TestSupport::loopsOf("PlaneObject", "PlaneObject.Create()", sizeof(PlaneObject)));
}
}
