/*
 * Drives the world from Lua and checks what the binding layer adds: number conversion, omitted
 * arguments, static functions and error texts. SetUp() publishes the fixture's world as the global
 * w, and the tests compare the text that eval() returns. The last test follows a script setter
 * into the engine, where it changes the position of the shadow camera.
 */
#include "tests/logic/world/WorldTestSupport.h"

#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"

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
        // Has to come first, because it creates both the world and the Lua state used below.
        WorldFixture::SetUp();
        LUA_REGISTER::LuaValue<QUADRON::World*>::push(L, world.get());
        lua_setglobal(L, "w");
    }
};

TEST_F(WorldScriptSurface, ScriptsSeeTheWorldsConversionsAndStatics)
{
    world->setEditorType(2);
    // Keeps this id alive, so the third nextLocalID() below jumps from 1879048194 to 1879048196.
    spawn(1879048195);
    const struct
    {
        const char* expression;
        // Text after tostring(). Fractions are cut toward zero: mask 2.9 acts as 2, and editorType
        // -3.7 reads back as -3.0, still a float in Lua.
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
    // The cases share one world and depend on their order: nextLocalID() advances with each call,
    // and the last assignment leaves editorType at -3 for the check after the loop.
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    EXPECT_EQ(world->getEditorType(), -3);
    EXPECT_EQ(LogCapture::countContaining("Failed to parse game setting.json: offset "), 1u);
}

TEST_F(WorldScriptSurface, AMethodCalledWithADotRaisesTheNoClassErrorWithItsTraceback)
{
    // Called with a dot, the method receives no world as its first argument. select(2, ...) drops
    // the false from pcall and keeps the message.
    const std::string error = eval("select(2, pcall(w.isTimeStopped))");
    EXPECT_NE(error.find("\n no class at first argument. (forgot ':' expression ?)"), std::string::npos) << error;
    EXPECT_NE(error.find("stack traceback"), std::string::npos) << error;
}

// The script switch is the one the shadow camera reads: on ES3 it aims along the directional
// light instead of the main light.
TEST_F(WorldScriptSurface, TheScriptsNewLightingSwitchTurnsTheShadowCameraToTheDirectionalLight)
{
    ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
    ZEPH::SceneManager* scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
    scene->initialize();
    ZEPH::ShadowMap* shadow = *scene->getShadowMap();
    ZEPH::Camera* camera = scene->getDepthMapCamera();
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(camera, nullptr);
    root->getClientSettings().glesVersion = 3;
    // The two lights point along different axes, so the camera position shows which one was used.
    scene->setMainLightDir(0.0f, 1.0f, 0.0f);
    scene->setDirLightDir(1.0f, 0.0f, 0.0f);
    shadow->setShadowCenter(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    // Half of the default span from 40 down to -20.
    const struct
    {
        const char* script;
        const char* answer;
        // The span from 40 to -20 is 60, so the camera stands 30 units from the centre along the
        // chosen light: (1, 0, 0) gives (30, 0, 0).
        ZEPH::Vector3 position;
    } cases[] = {
        {"w:setEnableNewLighting(true)", "true", ZEPH::Vector3(30.0f, 0.0f, 0.0f)},
        {"w:setEnableNewLighting(false)", "false", ZEPH::Vector3(0.0f, 30.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        run(c.script);
        EXPECT_EQ(eval("w:getEnableNewLighting()"), c.answer);
        shadow->updateShadowCamera();
        EXPECT_EQ(camera->getPosition(), c.position);
    }
    // These singletons are not owned by the fixture and would otherwise stay alive for the tests
    // that follow.
    ZEPH::Singleton<ZEPH::SceneManager>::destroy();
    ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    ZEPH::Singleton<ZEPH::Root>::destroy();
}
}
}
