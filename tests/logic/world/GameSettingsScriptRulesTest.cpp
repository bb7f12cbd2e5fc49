#include "tests/logic/world/GameSettingsTestSupport.h"

#include "engine/scenerender/SceneManager.h"
#include "engine/script/class_def.h"

#include <gmock/gmock.h>

#include <string>

namespace GameSettingsTest
{
namespace
{
// What scripts see of the class's argument conversions, ranges and self checks, read back
// through the scripts' own getters where the class has them.
class GameSettingsScriptRules : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        makeWorld();
        makeSettings();
        exposeSettings();
        // Three components at full precision, or "nil"; the pair of the dual-Kawase getter as
        // integers with whether it carries the Vector2 metatable.
        run(R"(
            Vector2 = Vector2 or {}
            function v3(v)
                if v == nil then return "nil" end
                return string.format("%.17g %.17g %.17g", v.x, v.y, v.z)
            end
            function pair(p)
                if p == nil then return "nil" end
                return string.format("%s %s %s", p.x, p.y, tostring(getmetatable(p) == Vector2))
            end
        )");
    }

    void TearDown() override
    {
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        SettingsFixture::TearDown();
    }

    void run(const std::string& chunk)
    {
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    // What a chunk returns, as text; the error message when it fails.
    std::string result(const std::string& chunk)
    {
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        std::string text = luaL_tolstring(L, -1, nullptr);
        lua_pop(L, 2);
        return text;
    }

    ZEPH::SceneManager* scene = nullptr;
};

TEST_F(GameSettingsScriptRules, ArgumentsAndResultsConvertByTheirKinds)
{
    struct Case
    {
        const char* chunk;
        const char* expected;
    };
    const Case cases[] = {
        // Properties: an integer without an exact value is 0, a boolean from a number.
        {"gs.usePole = 3.7 return gs.usePole", "0"},
        {"gs.usePole = 3 return gs.usePole", "3"},
        {"gs.hideFog = 1 return gs.hideFog", "true"},
        // Integers keep their low 32 bits, the two 64-bit switches all of theirs.
        {"gs:setCurrentActorLineNumber(2^32 + 7) return gs:getCurrentActorLineNumber()", "7"},
        {"gs:setBloomBlurSampler(2^40) return gs:getBloomBlurSampler()", "1099511627776"},
        // Colours gain alpha 1 on the way in; the actor brightness stores 0.2 more, the GUI
        // actors' brightness what it is given.
        {"gs:setActorBrightness({x = 1, y = 1, z = 1}) return v3(gs:getActorBrightness())",
         "1.2000000476837158 1.2000000476837158 1.2000000476837158"},
        {"gs:setUiActorBrightness({x = 1, y = 1, z = 1}) return v3(gs:getUiActorBrightness())", "1 1 1"},
        {"gs:setBrightness({x = 0.5, y = 0.25}) return v3(gs:getActorBrightness())",
         "0.69999998807907104 0.44999998807907104 0.20000000298023224"},
        {"gs:setMainLightColor({x = 0.5, y = 0.25}) gs:setActorMainLightColor({x = 1, y = 1, z = 1}) "
         "return v3(gs:getMainLightColor())",
         "0.5 0.25 0"},
        // Directions are normalised, a zero one kept.
        {"gs:setMainLightDir({x = 0, y = 0, z = 2}) return v3(gs:getMainLightDir())", "0 0 1"},
        {"gs:setMainLightDir({}) return v3(gs:getMainLightDir())", "0 0 0"},
        // A colour that is no table is the invalid vector, which comes back as nil.
        {"gs:setMainLightColor(nil) return v3(gs:getMainLightColor())", "nil"},
        {"gs:setBloomDualKawaseBlurParam(2, 5) return pair(gs:getBloomDualKawaseBlurParam())", "2 5 true"},
        {"gs:setBloomDualKawaseBlurParam(2147483647, 2147483647) return pair(gs:getBloomDualKawaseBlurParam())",
         "nil"},
        {"gs:setBloomDualKawaseBlurParam(2147483647, 0) return pair(gs:getBloomDualKawaseBlurParam())",
         "2147483647 0 true"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(result(c.chunk), c.expected);
    }

    run("gs:setAsynLoadSectionMaxInterval(2^40 + 3)");
    EXPECT_EQ(render().switches().asynLoadSectionMaxInterval, (std::int64_t{1} << 40) + 3);
}

TEST_F(GameSettingsScriptRules, ValuesOutOfRangeAreIgnored)
{
    run("gs:setRealtimeShadowIntensityLevel(10) gs:setRealtimeShadowIntensityLevel(10.5) "
        "gs:setRealtimeShadowIntensityLevel(-0.1)");
    EXPECT_FLOAT_EQ(render().shadow().getRealtimeShadowIntensityLevel(), 10.0f);

    run("gs:setRealtimeShadowCamHighestLevel(2) gs:setRealtimeShadowCamLowestLevel(1) "
        "gs:setRealtimeShadowCamHighestAndLowestFixed(true) "
        "gs:setRealtimeShadowCamUpLevel(5) gs:setRealtimeShadowCamDownLevel(0)");
    EXPECT_FLOAT_EQ(render().shadow().getRealtimeShadowCamUpLevel(), 2.0f);
    EXPECT_FLOAT_EQ(render().shadow().getRealtimeShadowCamDownLevel(), 1.0f);

    EXPECT_EQ(result("gs:changePureColorBlockDistance(-1e9) return gs:getPureColorBlockDistance()"), "0.0");

    // Levels past the rows, a negative one taken unsigned, change nothing and call nothing.
    clearRecords();
    EXPECT_EQ(result("gs:setCurQualityLevel(3) gs:setCurQualityLevel(-1) return gs:getCurQualityLevel()"), "0");
    EXPECT_EQ(global("levels"), "");
    run("gs:setCurQualityLevel(1)");
    EXPECT_EQ(global("levels"), "1,");

    run("gs:setPersonView(2) gs:setPersonView(5) gs:setPersonView(-1)");
    EXPECT_EQ(settings->viewModeConfig.getViewMode(), 2);
}

TEST_F(GameSettingsScriptRules, SkyBoxIndexStaysInsideTheArray)
{
    EXPECT_EQ(result("return gs:getSkyBoxArrayCurIndex()"), "-1");
    run("gs:addSky1('one.png', 0, 8, 1) gs:setSkyBoxArrayCurIndex(0)");
    EXPECT_EQ(scene->getSkyState().fixedSkyIndex, -1);

    run("gs:addSky1('two.png', 8, 8, 1) gs:addSky1('three.png', 16, 8, 1) gs:setSkyBoxArrayCurIndex(1)");
    // Past the last and below the first keep the one selected.
    run("gs:setSkyBoxArrayCurIndex(3) gs:setSkyBoxArrayCurIndex(-1) gs:setSkyBoxArrayCurIndex(-3)");
    EXPECT_EQ(scene->getSkyState().fixedSkyIndex, 1);
}

TEST_F(GameSettingsScriptRules, MouseSamplesFollowTheEngineClock)
{
    nowMs = 0;
    run("gs:beginMouseMove(0, 0)");
    for (std::uint32_t at : {50u, 100u})
    {
        nowMs = at;
        run("gs:setMousePos(1, 1, false)");
    }
    EXPECT_EQ(settings->mouseSamples.size(), 3u);
    nowMs = 200;
    run("gs:setMousePos(2, 2, false)");
    ASSERT_EQ(settings->mouseSamples.size(), 2u);
    EXPECT_EQ(settings->mouseSamples.front().time, 100u);
    EXPECT_EQ(settings->mouseSamples.back().time, 200u);

    run("gs:endMouseMove(1, 2) gs:setMousePos(3, 3, true)");
    EXPECT_EQ(result("return gs:isMouseMoving()"), "false");
    EXPECT_EQ(settings->mouseSamples.size(), 2u);
}

// A bound class that is not the settings.
struct OtherObject
{
};

// Every method wants the settings object at index 1; the one static wants nothing.
TEST_F(GameSettingsScriptRules, MethodsCheckTheirObject)
{
    LUA_REGISTER::class_def<OtherObject>("OtherObject", L);
    OtherObject other;
    LUA_REGISTER::LuaValue<OtherObject*>::push(L, &other);
    lua_setglobal(L, "other");
    // The no-class message opens the error; the type check's follows the chunk's position.
    const std::string noClass = "\n no class at first argument. (forgot ':' expression ?)";
    for (const char* chunk : {"gs.setFovSetting(0.5)", "gs.setEnableBloom(true)", "gs.getBloomDualKawaseBlurParam()"})
    {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(result(chunk).substr(0, noClass.size()), noClass);
    }
    for (const char* chunk : {"gs.setFovSetting(other, 0.5)", "gs.setEnableBloom(other, true)"})
    {
        SCOPED_TRACE(chunk);
        EXPECT_THAT(result(chunk), ::testing::EndsWith(": type does not match. stack index 1"));
    }
    EXPECT_FLOAT_EQ(settings->fovSetting, 0.7f);

    EXPECT_EQ(result("gs.updateAllFileShaders() gs:updateAllFileShaders() return 'ran'"), "ran");
}
}
}
