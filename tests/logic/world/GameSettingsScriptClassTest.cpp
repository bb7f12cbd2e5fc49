/*
 * Uses the settings object from Lua as "gs" and compares what scripts see with the C++ object
 * behind it. The tests cover fields read and written directly, methods that store plain values,
 * mouse dragging and the quality level, and the error for a call without its object. Results come
 * back as text through eval(), which also returns the message of a failed script.
 */
#include "tests/logic/world/GameSettingsTestSupport.h"

namespace GameSettingsTest
{
class GameSettingsScriptTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeWorld();
        makeSettings();
        exposeSettings();
    }

    // The result of a script expression, as text.
    std::string eval(const std::string& expression)
    {
        // tostring keeps the Lua type visible: a float prints as "1.0" and an integer as "1".
        const std::string chunk = "return tostring(" + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
        {
            // Copied before the pop, because Lua may free the string once it has left the stack.
            // The message is returned rather than reported, so a test can look for its words.
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1); }
};

TEST_F(GameSettingsScriptTest, ScriptFieldsReadAndWriteTheObject)
{
    EXPECT_EQ(eval("GameSettings.__name"), "GameSettings");
    // The initial texts also fix the types that scripts see: usePole is the integer 1 and not
    // true, while musicVolume is the float 1.0.
    struct Case
    {
        const char* field;
        const char* initial;
    } cases[] = {
        {"musicVolume", "1.0"},        {"bobbingCameraEffect", "true"}, {"hurtCemaraEffect", "false"},
        {"usePole", "1"},              {"isJumpSneakDefault", "1"},     {"m_remindState", "10"},
        {"cameraPitchCompensate", "30.0"}, {"hideFog", "false"},         {"isPopWindow", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(std::string("gs.") + c.field), c.initial) << c.field;

    // The last assignment gives a number to a boolean field, which must take it as true.
    run("gs.musicVolume = 0.25 gs.hideCloud = true gs.isAreaRemind = 3 gs.cameraFollowBodyPitch = 1");
    EXPECT_FLOAT_EQ(settings->musicVolume, 0.25f);
    EXPECT_TRUE(settings->hideCloud);
    EXPECT_EQ(settings->isAreaRemind, 3);
    EXPECT_TRUE(settings->cameraFollowBodyPitch);
}

TEST_F(GameSettingsScriptTest, PlainValueMethods)
{
    run("gs:setFovSetting(0.9) gs:setCameraSensitive(0.1) gs:setEditorModeCameraSensitive(2) "
        "gs:setSpecifiedRenderRange(100) gs:setKeySettingMapByKeyCode(65, 87) "
        "gs:setCustomFog(1, 2, 0.5, {x = 0.1, y = 0.2, z = 0.3}, 1, 0.4) "
        "gs:setDeadZone({x = 3, y = 4}) gs:setViewRotateBobbingVec({x = 1, y = 2, z = 3}) "
        "gs:setExtraCameraDistance(5) gs:setCarPullBackTime(2) gs:setCarPullBackSpeed(90) "
        "gs:setLoginWaitingTs(30) gs:setBlockSectionDealwithDirtyRadiusToView(8) "
        "gs:setEnableEntityTick(0) gs:setUseNewFirstViewer(true)");
    EXPECT_FLOAT_EQ(settings->fovSetting, 0.9f);
    EXPECT_FLOAT_EQ(settings->editorModeCameraSensitive, 2.0f);
    EXPECT_EQ(settings->getRenderRangeInChunks(), 6);
    // The key code is the first argument and the device key the second, so looking up 87 must lead
    // back to 65.
    EXPECT_EQ(settings->findKeyCodeByDeviceKey(87), 65);
    EXPECT_FLOAT_EQ(settings->fogEnd, 2.0f);
    EXPECT_FLOAT_EQ(settings->fogDensity, 0.5f);
    EXPECT_FLOAT_EQ(settings->fogColor.z, 0.3f);
    EXPECT_EQ(settings->fogType, 1);
    EXPECT_FLOAT_EQ(settings->fogMinColor, 0.4f);
    EXPECT_FLOAT_EQ(settings->extraCameraDistance, 5.0f);
    EXPECT_FLOAT_EQ(settings->carPullBackSpeed, 90.0f);
    EXPECT_EQ(settings->loginWaitingTs, 30);
    EXPECT_FLOAT_EQ(settings->blockSectionDealwithDirtyRadiusToView, 8.0f);
    // The script passed 0, which Lua itself counts as true; the binding has to turn it into false.
    EXPECT_FALSE(settings->enableEntityTick);
    EXPECT_TRUE(settings->useNewFirstViewer);

    // The colon form is Lua's short way of passing the object as first argument, so both calls
    // must answer the same.
    EXPECT_EQ(eval("gs:getFovSetting() == gs.getFovSetting(gs)"), "true");
    // Compared as a bound and not as text, because 0.1 kept as a float would print with extra
    // digits.
    EXPECT_EQ(eval("gs:getCameraSensitive() < 0.11"), "true");
    EXPECT_EQ(eval("gs:getDeadZone().y"), "4.0");
    EXPECT_EQ(eval("gs:getViewRotateBobbingVec().z"), "3.0");
    EXPECT_EQ(eval("gs:getEnableEntityTick()"), "false");
    EXPECT_EQ(eval("gs:isUseNewFirstViewer()"), "true");
    // 0.234375 is 15/64 and exact in binary, so its text can be compared directly.
    EXPECT_EQ(eval("gs:getMainGuiWidth()"), "0.234375");
}

TEST_F(GameSettingsScriptTest, DragAndQualityMethods)
{
    nowMs = 500;
    // Starting the drag and the move after it leave two samples. Once the drag has ended, a
    // further position must not be added, so the count stays at 2.
    run("gs:beginMouseMove(4, 5) gs:setMousePos(6, 7, false)");
    EXPECT_EQ(eval("gs:isMouseMoving()"), "true");
    EXPECT_EQ(settings->mouseSamples.size(), 2u);
    run("gs:endMouseMove() gs:setMousePos(1, 1, true)");
    EXPECT_EQ(settings->mouseSamples.size(), 2u);
    run("gs:setMouseMoveState(1) gs:clearMousePos()");
    EXPECT_TRUE(settings->mouseSamples.empty());

    // Clears what was recorded before, so that "levels" holds the entry of this one change and
    // nothing else.
    clearRecords();
    run("gs:setCurQualityLevel(1)");
    EXPECT_EQ(eval("gs:getCurQualityLevel()"), "1");
    EXPECT_EQ(global("levels"), "1,");
    EXPECT_EQ(render().switches().renderRange, 192);
}

TEST_F(GameSettingsScriptTest, AMethodWithoutItsObjectFails)
{
    // The dot passes no object. The script fails inside eval(), which hands back the error text
    // searched here.
    EXPECT_NE(eval("gs.getFovSetting()").find("no class at first argument"), std::string::npos);
}
}
