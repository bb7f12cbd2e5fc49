/*
 * Runs Lua calls on "gs" and checks that they arrive in the render switches, the shadow settings,
 * the scene manager's lights and skies, and the thread limits, and that the getters read the same
 * places back. The fixture creates the scene manager and counts shadow camera placings through a
 * hook. Scripts run through run(), while number() brings a script value back into C++. The last
 * test repeats some calls with the scene manager gone.
 */
#include "tests/logic/world/GameSettingsTestSupport.h"

#include "engine/enginescene/Scene.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/ThreadRespondLimits.h"

#include <functional>
#include <initializer_list>

namespace GameSettingsTest
{
namespace
{
class GameSettingsRenderScripts : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // These limits are static and would carry over into other tests, so the values found here
        // are put back in TearDown.
        savedEventCount = ZEPH::ThreadRespondLimits::getMaxEventCount();
        savedHandleTime = ZEPH::ThreadRespondLimits::getMaxHandleMilliseconds();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        render().shadow().setCameraHook([this] { ++shadowCameraPlacings; });
        makeWorld();
        makeSettings();
        exposeSettings();
    }

    void TearDown() override
    {
        // One test destroys the scene manager itself, so this call can also come when no instance
        // is left.
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::ThreadRespondLimits::setMaxEventCount(savedEventCount);
        ZEPH::ThreadRespondLimits::setMaxHandleMilliseconds(savedHandleTime);
        SettingsFixture::TearDown();
    }

    void run(const std::string& chunk)
    {
        // A failed ASSERT leaves only this helper: the test that called run() records the failure
        // and goes on with its next line.
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    // The number a script expression answers.
    double number(const std::string& expression)
    {
        const std::string chunk = "return " + expression;
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_pop(L, 1);
            // A value that no test here expects, so the comparison in the caller fails as well.
            return -12345.0;
        }
        // Booleans need their own branch because lua_tonumber answers 0 for true as well as for
        // false. This way a flag compares as 1 or 0.
        const double value = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? 1.0 : 0.0) : lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The array must hold at least as many floats as the list; the callers here pass all four
    // components. The tolerance of 1e-3 lets expected values be written with three decimals, such
    // as -0.894.
    static void expectFloats(const float* actual, std::initializer_list<float> expected)
    {
        std::size_t i = 0;
        for (float value : expected)
            EXPECT_NEAR(actual[i++], value, 1e-3f) << "component " << i - 1;
    }

    ZEPH::RenderSwitches& switches() { return render().switches(); }
    ZEPH::ShadowSettings& shadow() { return render().shadow(); }

    // Borrowed from the singleton, which owns it: the pointer is dead once the singleton is
    // destroyed.
    ZEPH::SceneManager* scene = nullptr;
    int shadowCameraPlacings = 0;
    std::int32_t savedEventCount = 0;
    std::int32_t savedHandleTime = 0;
};
}

// Each row: script calls on "gs", then the target's state read back.
TEST_F(GameSettingsRenderScripts, SettersReachTheirTargets)
{
    // The rows share one fixture and run in order, so a row can build on the state left by earlier
    // ones. The texture size row with -1 expects 2 because the row before it set 2 and -1 is
    // refused. Moving or removing a row can change what later rows see.
    struct Case
    {
        const char* script;
        // Answers a double for every kind of target: flags turn into 1 or 0, and a text is
        // compared inside the lambda so that a match gives 1.
        std::function<double()> read;
        double expected;
    };
    // Where a row calls one setter twice, the first value is usually accepted and the second
    // refused, so reading the first one back proves the refusal. While the levels are fixed, an up
    // level of 5 is cut to the highest level 3, and a down level of -9 is raised to the lowest
    // level -2. The values 5000000000 and 6000000000 do not fit in 32 bits and would come back
    // changed from a narrower type.
    const Case cases[] = {
        {"gs:setEnableBloom(1)", [&] { return switches().enableBloom; }, 1},
        {"gs:setEnableBloom(0)", [&] { return switches().enableBloom; }, 0},
        {"gs:setBloomThreshold(0.3)", [&] { return switches().bloomThreshold; }, 0.3},
        {"gs:setBloomBlurSampler(5000000000)", [&] { return static_cast<double>(switches().bloomBlurSampler); },
         5000000000.0},
        {"gs:setBloomDualKawaseBlurParam(4, 6)", [&] { return switches().bloomDualKawaseBlurParam[1]; }, 6},
        {"gs:setLutTextureName('lut.png')", [&] { return switches().lutTextureName == "lut.png"; }, 1},
        {"gs:setEnableAntiAliasing(true)", [&] { return switches().enableAntiAliasing; }, 1},
        {"gs:setGMUpSampleState(true)", [&] { return switches().gmUpSampleState; }, 1},
        // The intensity level only from 0 to 10.
        {"gs:setRealtimeShadowIntensityLevel(4) gs:setRealtimeShadowIntensityLevel(11)",
         [&] { return shadow().getRealtimeShadowIntensityLevel(); }, 4},
        {"gs:setRealtimeShadowIntensityLevel(10)", [&] { return shadow().getRealtimeShadowIntensityLevel(); }, 10},
        {"gs:setRealtimeShadowCamSizeLevel(0.5) gs:setRealtimeShadowCamSizeLevel(0)",
         [&] { return shadow().getRealtimeShadowCamSizeLevel(); }, 0.5},
        {"gs:setRealtimeShadowTexSizeLevel(2) gs:setRealtimeShadowTexSizeLevel(4)",
         [&] { return shadow().getRealtimeShadowTexSizeLevel(); }, 2},
        {"gs:setRealtimeShadowTexSizeLevel(-1)", [&] { return shadow().getRealtimeShadowTexSizeLevel(); }, 2},
        {"gs:setRealtimeShadowTexSizeLevel(3)", [&] { return shadow().getRealtimeShadowTexSizeLevel(); }, 3},
        // The up level held within the highest level only while fixed.
        {"gs:setRealtimeShadowCamHighestLevel(3) gs:setRealtimeShadowCamHighestAndLowestFixed(true) "
         "gs:setRealtimeShadowCamUpLevel(5)",
         [&] { return shadow().getRealtimeShadowCamUpLevel(); }, 3},
        {"gs:setRealtimeShadowCamHighestAndLowestFixed(false) gs:setRealtimeShadowCamUpLevel(5)",
         [&] { return shadow().getRealtimeShadowCamUpLevel(); }, 5},
        {"gs:setRealtimeShadowCamLowestLevel(-2) gs:setRealtimeShadowCamHighestAndLowestFixed(1) "
         "gs:setRealtimeShadowCamDownLevel(-9)",
         [&] { return shadow().getRealtimeShadowCamDownLevel(); }, -2},
        {"gs:setEnableRealtimeShadow(0.00132)", [&] { return shadow().getEnableRealtimeShadow(); }, 0.00132},
        {"gs:setEnableSpecular(0.5)", [&] { return switches().enableSpecular; }, 0.5},
        // The range factors only above 0.
        {"gs:setBlockLodCullRenderRangeMulti(0.5) gs:setBlockLodCullRenderRangeMulti(0)",
         [&] { return switches().blockLodCullRenderRangeMulti; }, 0.5},
        {"gs:setBlock3FaceRenderRangeMulti(0.6) gs:setBlock3FaceRenderRangeMulti(-1)",
         [&] { return switches().block3FaceRenderRangeMulti; }, 0.6},
        {"gs:setBlock3FaceRenderRangeMulti(2)", [&] { return switches().block3FaceRenderRangeMulti; }, 2},
        // The section window's free share: any number but a NaN (it is held to 0..1 where used).
        {"gs:setSectionRenderViewFrustumFreePercent(0.25) gs:setSectionRenderViewFrustumFreePercent(0/0)",
         [&] { return switches().sectionRenderViewFrustumFreePercent; }, 0.25},
        {"gs:setSectionRenderViewFrustumFreePercent(3)", [&] { return switches().sectionRenderViewFrustumFreePercent; },
         3},
        {"gs:setEnableBlockPBRLightType(3)", [&] { return switches().pbrMode; }, 3},
        {"gs:setWaterColor(0.1, 0.2, 0.3)", [&] { return switches().waterColor[2]; }, 0.3},
        {"gs:setFogColorInLiquidG(0.7)", [&] { return switches().fogColorInLiquid[1]; }, 0.7},
        {"gs:setTopBottomCoverColor(0.1, 0.2, 0.3, 0.4)", [&] { return switches().topBottomCoverColor[3]; }, 0.4},
        {"gs:setPatternSpeedLine(0.5, 0.6)", [&] { return switches().patternSpeedLine[0]; }, 0.5},
        // The pure-colour distance never goes below 0.
        {"gs:changePureColorBlockDistance(-42) gs:changePureColorBlockDistance(-5)",
         [&] { return render().getPureColorBlockDistance(); }, 0},
        {"gs:changePureColorBlockDistance(2)", [&] { return render().getPureColorBlockDistance(); }, 2},
        {"gs:setAsynLoadSectionMaxInterval(6000000000)",
         [&] { return static_cast<double>(switches().asynLoadSectionMaxInterval); }, 6000000000.0},
        {"gs:setEnableBlockRender(false)", [&] { return switches().enableBlockRender; }, 0},
        {"gs:setCurrentActorLineNumber(7)", [&] { return switches().currentActorLineNumber; }, 7},
        {"gs:setThreadRespondEventMaxNum(9)", [] { return ZEPH::ThreadRespondLimits::getMaxEventCount(); }, 9},
        {"gs:setHideSelf(true)", [&] { return scene->getSwitch(ZEPH::SceneManager::SwitchHideSelf); }, 1},
        {"gs:setUseXRay(1)", [&] { return scene->getSwitch(ZEPH::SceneManager::SwitchUseXRay); }, 1},
        {"gs:setHdr(0)", [&] { return scene->lights().hdr; }, 0},
        {"gs:setGamma(2.2)", [&] { return scene->lights().gamma; }, 2.2},
        {"gs:setEmissionColorStrength(3)", [&] { return scene->lights().emissionColorStrength; }, 3},
        {"gs:setActorReceiveBlockLight(true)", [&] { return scene->lights().actorReceiveBlockLight; }, 1},
    };
    // The method adds its argument to the distance, so this step brings it to 3 from any start.
    // The rows then give 3 - 42, held at 0, then 0 - 5, held at 0 again, and finally 0 + 2 = 2.
    // Without the hold on the stored value the last row would not read 2.
    ASSERT_EQ(luaL_dostring(L, "gs:changePureColorBlockDistance(3 - gs:getPureColorBlockDistance())"), LUA_OK);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        run(c.script);
        // The tolerance covers values kept as floats: 0.3 as a float is not the double 0.3.
        EXPECT_NEAR(c.read(), c.expected, 1e-5);
    }
}

TEST_F(GameSettingsRenderScripts, GettersAnswerTheTargets)
{
    // The targets are written directly, past the script setters, so a getter is tested on its own.
    // 0.25 and 12 are exact as floats, which allows the strict double comparison below.
    switches().diffusionStrength = 0.25f;
    switches().enableOceanBlock = false;
    switches().headUiRenderDistance = 12.0f;
    shadow().setRealtimeShadowCamLowestLevel(-7);
    ZEPH::ThreadRespondLimits::setMaxHandleMilliseconds(-1);
    EXPECT_DOUBLE_EQ(number("gs:getDiffusionStrength()"), 0.25);
    EXPECT_DOUBLE_EQ(number("gs:getEnableOceanBlock()"), 0);
    EXPECT_DOUBLE_EQ(number("gs:getHeadUiRenderDistance()"), 12);
    EXPECT_DOUBLE_EQ(number("gs:getRealtimeShadowCamLowestLevel()"), -7);
    // The limit was set to -1, and the script sees the same 32 bits as an unsigned number: 2^32 -
    // 1 = 4294967295.
    EXPECT_DOUBLE_EQ(number("gs:getMaxEventsHandleTime()"), 4294967295.0);
    EXPECT_DOUBLE_EQ(number("gs:getEnableUseActorLodCull()"), 100);

    run("gs:setBloomDualKawaseBlurParam(2, 5) kawase = gs:getBloomDualKawaseBlurParam()");
    // Packs both parts into one number, 2 * 10 + 5 = 25. If x were a Lua float, the "and" would
    // give false, which number() turns into 0.
    EXPECT_EQ(number("math.type(kawase.x) == 'integer' and kawase.x * 10 + kawase.y"), 25);
}

// The shadow camera moves only for a change it would see.
TEST_F(GameSettingsRenderScripts, ShadowCameraIsReplacedOnChangesOnly)
{
    // The first run brings the camera to these values and may place it, so the counter is cleared
    // before the second. Repeating the same values must then place it no more.
    const char* same = "gs:setRealtimeShadowCamSizeLevel(0.4) gs:setRealtimeShadowTexSizeLevel(1) "
                       "gs:setRealtimeShadowCamUpLevel(6) gs:setRealtimeShadowCamDownLevel(0)";
    run(same);
    shadowCameraPlacings = 0;
    run(same);
    EXPECT_EQ(shadowCameraPlacings, 0);
    // Six setters, each with a value that differs from the current one, give six placings: every
    // change counts by itself, even within one chunk. A new value equal to the present one would
    // lower the count.
    run("gs:setRealtimeShadowCamSizeLevel(0.8) gs:setRealtimeShadowTexSizeLevel(2) gs:setRealtimeShadowCamUpLevel(8) "
        "gs:setRealtimeShadowCamDownLevel(1) gs:setRealtimeShadowCamHighestLevel(40) "
        "gs:setRealtimeShadowCamLowestLevel(-20)");
    EXPECT_EQ(shadowCameraPlacings, 6);
}

TEST_F(GameSettingsRenderScripts, RenderScaleChangesAreMarked)
{
    run("gs:setGMDownSampleScale(1)");
    EXPECT_FLOAT_EQ(render().getGMDownSampleScale(), 1.5f);
    // The mark stays set until it is cleared, so it is cleared before each call under test. The
    // call with 7 leaves the scale reading 1.5 as before and still sets the mark, so the mark does
    // not depend on a different scale.
    render().setRenderScaleChanged(false);
    run("gs:setGMDownSampleScale(7)");
    EXPECT_FLOAT_EQ(render().getGMDownSampleScale(), 1.5f);
    EXPECT_TRUE(render().isRenderScaleChanged());
    render().setRenderScaleChanged(false);
    run("gs:setGMDownSampleState(true)");
    EXPECT_TRUE(switches().gmDownSampleState);
    EXPECT_TRUE(render().isRenderScaleChanged());
}

TEST_F(GameSettingsRenderScripts, LightColoursAndDirections)
{
    // The main light colour is written to the actors' main light as well, and the fourth component
    // is filled with 1.
    run("gs:setMainLightColor({x = 1, y = 0.5, z = 0})");
    expectFloats(scene->lights().mainLightColor, {1.0f, 0.5f, 0.0f, 1.0f});
    expectFloats(scene->lights().actorMainLightColor, {1.0f, 0.5f, 0.0f, 1.0f});
    run("c = gs:getActorMainLightColor()");
    // Reads three components in one number: 1 * 100 + 0.5 * 10 + 0 = 105.
    EXPECT_DOUBLE_EQ(number("c.x * 100 + c.y * 10 + c.z"), 105);

    // Actor brightness is stored 0.2 higher than given, so 0.5 becomes 0.7, and the getter answers
    // the raised value: 3 * 0.7 = 2.1.
    run("gs:setActorBrightness({x = 0.5, y = 0.5, z = 0.5}) b = gs:getActorBrightness()");
    expectFloats(scene->lights().actorBrightness, {0.7f, 0.7f, 0.7f, 1.0f});
    EXPECT_NEAR(number("b.x + b.y + b.z"), 2.1, 1e-5);
    // The plain brightness is stored as given, and the actors get the same plus 0.2. The missing y
    // and z count as 0, which gives the actors 0.3, 0.2, 0.2.
    run("gs:setBrightness({x = 0.1})");
    expectFloats(scene->lights().brightness, {0.1f, 0.0f, 0.0f, 1.0f});
    expectFloats(scene->lights().actorBrightness, {0.3f, 0.2f, 0.2f, 1.0f});

    // Directions are brought to length 1: (0, -2, 1) has length 2.236, so y becomes -0.894 and z
    // 0.447. The sub light is set along with it, keeping y and turning x and z around.
    run("gs:setMainLightDir({x = 0, y = -2, z = 1})");
    expectFloats(scene->lights().mainLightDir, {0.0f, -0.894f, 0.447f, 1.0f});
    expectFloats(scene->lights().subLightDir, {0.0f, -0.894f, -0.447f, 1.0f});
    // (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0), so the number read is 0.6 * 10 + 0.8 =
    // 6.8. The sub light again has x turned around, -0.6.
    run("gs:setUiActorMainLightDir({x = 3, y = 4}) d = gs:getUiActorMainLightDir()");
    EXPECT_NEAR(number("d.x * 10 + d.y"), 6.8, 1e-5);
    expectFloats(scene->lights().uiActorSubLightDir, {-0.6f, 0.8f, 0.0f, 1.0f});

    run("gs:setUiActorSubLightColor({x = 0.2, y = 0.3, z = 0.4})");
    expectFloats(scene->lights().uiActorSubLightColor, {0.2f, 0.3f, 0.4f, 1.0f});
    // Only the actors' copy is checked here: the ambient colour must reach it without a call of
    // its own.
    run("gs:setAmbientColor({x = 0.3, y = 0.3, z = 0.3})");
    expectFloats(scene->lights().actorAmbientColor, {0.3f, 0.3f, 0.3f, 1.0f});
}

TEST_F(GameSettingsRenderScripts, LightKeyFramesAndSkies)
{
    // The light starting at hour 18 is added first but must end up behind the one starting at 6,
    // since the key frames are kept in order of their start hour.
    run("gs:addLight({y = 1}, {x = 1}, {y = 1}, {z = 1}, {x = 0.5}, 18, 6) "
        "gs:addLight({y = 1}, {x = 1}, {y = 1}, {z = 1}, {x = 0.5}, 6, 12) "
        "gs:addActorLight({x = 1}, {y = 1}, {z = 1}, {x = 0.5}, 0, 24)");
    ASSERT_EQ(scene->getLightKeyFrames().size(), 2u);
    EXPECT_FLOAT_EQ(scene->getLightKeyFrames()[0].startHour, 6.0f);
    EXPECT_FLOAT_EQ(scene->getLightKeyFrames()[1].ambientColor[2], 1.0f);
    ASSERT_EQ(scene->getActorLightKeyFrames().size(), 1u);
    // A key frame keeps the brightness as given: 0.5 is not raised by 0.2 as setActorBrightness
    // does.
    EXPECT_FLOAT_EQ(scene->getActorLightKeyFrames()[0].brightness[0], 0.5f);
    run("gs:clearLight() gs:clearActorLight()");
    EXPECT_TRUE(scene->getLightKeyFrames().empty());
    EXPECT_TRUE(scene->getActorLightKeyFrames().empty());

    // addSky takes six face pictures for one sky and addSky1 a single picture, so these three
    // calls make three skies with the indexes 0 to 2.
    run("gs:addSky('f', 'b', 'l', 'r', 'u', 'd', 0, 8, 1) gs:addSky1('one.png', 8, 8, 2) "
        "gs:addSky1('two.png', 16, 8, 3)");
    EXPECT_EQ(scene->getSkyMode(), 2);
    EXPECT_EQ(number("gs:getSkyBoxArraySize()"), 3);
    EXPECT_EQ(scene->getSkies().front().faceNames.size(), 6u);
    EXPECT_FLOAT_EQ(scene->getSkies().back().skyParam, 3.0f);
    // With three skies 5 is past the end and the fixed index reads -1, while 2, the last valid
    // index, is taken. Clearing the skies also puts the index back to -1.
    run("gs:setSkyBoxArrayCurIndex(5)");
    EXPECT_EQ(scene->getSkyState().fixedSkyIndex, -1);
    run("gs:setSkyBoxArrayCurIndex(2)");
    EXPECT_EQ(scene->getSkyState().fixedSkyIndex, 2);
    run("gs:clearSky()");
    EXPECT_EQ(scene->getSkyMode(), 1);
    EXPECT_EQ(number("gs:getSkyBoxArrayCurIndex()"), -1);
}

TEST_F(GameSettingsRenderScripts, OcclusionCullingFollowsTheCurrentScene)
{
    // No scene is current yet, so the call has nothing to switch and the getter still answers 0.
    run("gs:setEnableOC(true)");
    EXPECT_EQ(number("gs:getEnableOC()"), 0);

    ZEPH::Scene engineScene("", "map", 0.0f);
    scene->setCurrentScene(&engineScene);
    run("gs:setEnableOC(false)");
    EXPECT_EQ(number("gs:getEnableOC()"), 0);
    EXPECT_FALSE(engineScene.isOcclusionCulling());
    run("gs:setEnableOC(1)");
    EXPECT_EQ(number("gs:getEnableOC()"), 1);
    // The scene is a local that ends with this test, before TearDown destroys the manager, so the
    // manager must let go of it first.
    scene->unsetCurrentScene(&engineScene);
}

// Without their targets the methods change nothing and answer defaults.
TEST_F(GameSettingsRenderScripts, MissingTargetsAreHarmless)
{
    // From here on the fixture's scene pointer must not be used. The calls below still have to run
    // without a Lua error.
    ZEPH::Singleton<ZEPH::SceneManager>::destroy();
    run("gs:setMainLightColor({x = 1}) gs:clearSky() gs:setEnableOC(true) gs:setDelayHandleShaderQueue({'a', 'b'}) "
        "gs:updateAllFileShaders() gs:setStartMonitorShader()");
    EXPECT_EQ(number("gs:getSkyBoxArrayCurIndex()"), -1);
    EXPECT_EQ(number("gs:getEnableOC()"), 0);
    // The default red part, not the 1 sent above. The tolerance is there because 0.6 has no exact
    // float.
    EXPECT_NEAR(number("gs:getMainLightColor().x"), 0.6, 1e-6);
}
}
