/*
 * Checks the five view mode blocks and the Lua calls that read and change them. The fixture builds
 * a world and settings and exposes the settings to scripts as gs, so a test can change a block
 * from Lua and inspect it through the modes pointer, or the other way round. One mode is current
 * at a time, and the per-mode setters called on gs write into that block, so a script has to
 * select its mode first.
 */
#include "tests/logic/world/GameSettingsTestSupport.h"

namespace GameSettingsTest
{
using QUADRON::ViewModeConfig;
using QUADRON::ViewModeSettings;

class ViewModeTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeWorld();
        makeSettings();
        // Can be taken once makeSettings has run. The pointer does not own the config, which is a
        // member of settings.
        modes = &settings->viewModeConfig;
        exposeSettings();
    }

    // Runs the chunk, leaving its one result on the stack.
    void pushResult(const char* chunk)
    {
        // The caller has to pop the result. A failed ASSERT leaves just this helper, not the
        // calling test, which would then go on with an error message on the stack.
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
    }

    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1); }

    ViewModeConfig* modes = nullptr;
};

TEST_F(ViewModeTest, DefaultsLeaveModesThreeAndFourDisabled)
{
    EXPECT_EQ(modes->getViewMode(), 0);
    EXPECT_TRUE(modes->canSwitchView);
    for (std::int32_t mode = 0; mode < ViewModeConfig::ModeCount; ++mode)
    {
        SCOPED_TRACE(mode);
        EXPECT_EQ(modes->mode(mode).enable, mode < 3);
        EXPECT_EQ(modes->mode(mode).viewFovAngle, 75);
        EXPECT_FLOAT_EQ(modes->mode(mode).distance, 4.0f);
        EXPECT_EQ(modes->mode(mode).cameraHorizontalFollowWaitTime, 1500);
        EXPECT_FLOAT_EQ(modes->mode(mode).minPitch, -90.0f);
    }
}

TEST_F(ViewModeTest, LoadCameraCfgFillsTheBlocksInOrder)
{
    // Array element n fills mode n - 1. The empty second element leaves mode 1 at its default
    // distance of 4.
    run("gs:loadCameraCfg({viewModeConfig = {{distance = 6}, {}, {enable = true}}})");
    EXPECT_FLOAT_EQ(modes->mode(0).distance, 6.0f);
    EXPECT_FLOAT_EQ(modes->mode(1).distance, 4.0f);
    EXPECT_TRUE(modes->mode(2).enable);
    EXPECT_FALSE(modes->mode(3).enable);
    EXPECT_FALSE(modes->mode(4).enable);
    EXPECT_TRUE(modes->canSwitchView);

    // The first element that is no table ends the walk; canSwitchView takes a number.
    run("gs:loadCameraCfg({viewModeConfig = {{lockViewPos = 1}, 7, {distance = 9}}, canSwitchView = 0})");
    // Numbers are accepted for boolean keys and 0 counts as false, unlike in Lua itself, where 0
    // is true.
    EXPECT_TRUE(modes->mode(0).lockViewPos);
    EXPECT_FLOAT_EQ(modes->mode(2).distance, 4.0f);
    EXPECT_FALSE(modes->canSwitchView);

    // Elements past the fifth and a missing array change nothing.
    run("gs:loadCameraCfg({viewModeConfig = {{}, {}, {}, {}, {}, {distance = 1}}})");
    run("gs:loadCameraCfg({})");
    run("gs:loadCameraCfg(5)");
    // Starts at mode 1 because the first call of this test gave mode 0 a distance of 6.
    for (std::int32_t mode = 1; mode < ViewModeConfig::ModeCount; ++mode)
        EXPECT_FLOAT_EQ(modes->mode(mode).distance, 4.0f);
}

TEST_F(ViewModeTest, ReadingEveryModeAndTheIntegerKeys)
{
    pushResult("return {viewFovAngle = 60, offset = {x = 1, y = 2, z = 3}, maxPitch = 'high'}");
    // The first -1 is the stack index of the table, the second is the mode, where -1 stands for
    // all five blocks.
    modes->readViewModeTable(L, -1, -1);
    lua_pop(L, 1);
    for (std::int32_t mode = 0; mode < ViewModeConfig::ModeCount; ++mode)
    {
        SCOPED_TRACE(mode);
        EXPECT_EQ(modes->mode(mode).viewFovAngle, 60);
        EXPECT_FLOAT_EQ(modes->mode(mode).offset.z, 3.0f);
        EXPECT_FLOAT_EQ(modes->mode(mode).maxPitch, 0.0f); // no number reads as 0
    }

    pushResult("return {viewFovAngle = 60.5, cameraHorizontalFollowWaitTime = 2000}");
    modes->readViewModeTable(L, -1, 0);
    modes->readViewModeTable(L, -1, 5); // no such mode
    lua_pop(L, 1);
    // 60.5 has no exact integer form, so it reads as 0 and is not rounded to 60. Mode 1 keeps the
    // 60 from the first table, as this one went to mode 0.
    EXPECT_EQ(modes->mode(0).viewFovAngle, 0);
    EXPECT_EQ(modes->mode(0).cameraHorizontalFollowWaitTime, 2000);
    EXPECT_EQ(modes->mode(1).viewFovAngle, 60);
    EXPECT_EQ(modes->mode(4).cameraHorizontalFollowWaitTime, 1500);
}

TEST_F(ViewModeTest, OutOfRangeModesChangeNothing)
{
    modes->setViewMode(2);
    modes->setViewMode(5);
    modes->setViewMode(-1);
    EXPECT_EQ(modes->getViewMode(), 2);
    EXPECT_EQ(&modes->current(), &modes->mode(2));
    modes->setViewMode(4); // disabled modes are still selectable
    EXPECT_EQ(&modes->current(), &modes->mode(4));
}

TEST_F(ViewModeTest, NextEnabledModeGoesRound)
{
    // The search starts behind the current mode and wraps round: from 2 it skips the disabled 3
    // and 4 and reaches 0. When no other mode is enabled the current one is returned, even if it
    // is disabled itself, as in the last case.
    struct Case
    {
        bool enabled[5];
        std::int32_t current;
        std::int32_t next;
    } cases[] = {
        {{true, true, true, false, false}, 2, 0},
        {{false, true, false, false, false}, 1, 1},
        {{true, false, false, false, true}, 0, 4},
        {{false, false, false, false, false}, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        for (std::int32_t mode = 0; mode < ViewModeConfig::ModeCount; ++mode)
            modes->mode(mode).enable = c.enabled[mode];
        modes->setViewMode(c.current);
        EXPECT_EQ(modes->nextEnabledViewMode(), c.next);
    }
}

TEST_F(ViewModeTest, WrittenTablesReadBackIntoTheSameBlock)
{
    run("gs:setPersonView(1) gs:setViewFovAngle(50) gs:setLockSlideScreen(true) gs:setLiftMinHeight(2.5)");
    modes->mode(1).pos = ZEPH::Vector3(1.0f, -2.0f, 3.0f);
    modes->mode(1).minYaw = -30.0f;

    lua_newtable(L);
    // There is no mode 9; the table is filled from the current mode instead, which is 1 here.
    modes->writeViewModeTable(9, L, -1);
    // lua_getfield pushes the value on top of the table. The pop below brings the table back to
    // index -1, where readTable expects it.
    lua_getfield(L, -1, "viewFovAngle");
    EXPECT_TRUE(lua_isinteger(L, -1));
    EXPECT_EQ(lua_tointeger(L, -1), 50);
    lua_pop(L, 1);
    ViewModeSettings copy;
    copy.readTable(L, -1);
    lua_pop(L, 1);

    const ViewModeSettings& written = modes->mode(1);
    EXPECT_EQ(copy.viewFovAngle, 50);
    EXPECT_TRUE(copy.lockSlideScreen);
    EXPECT_FLOAT_EQ(copy.liftMinHeight, 2.5f);
    EXPECT_FLOAT_EQ(copy.pos.y, -2.0f);
    EXPECT_FLOAT_EQ(copy.minYaw, -30.0f);
    EXPECT_EQ(copy.enable, written.enable);
    EXPECT_EQ(copy.lockBodyRotation, written.lockBodyRotation);
    EXPECT_FLOAT_EQ(copy.distance, written.distance);
    EXPECT_FLOAT_EQ(copy.maxPitch, written.maxPitch);
}

TEST_F(ViewModeTest, CurrentModeMethodsReachOnlyTheCurrentBlock)
{
    // setPersonView(2) has to come first, since the setters after it write to whichever mode is
    // current.
    run("gs:setPersonView(2) gs:setHorizontalFollow(1) gs:setCameraHorizontalFollowWaitTime(900) "
        "gs:setLockBodyRotation(0) gs:setLockViewPos(true)");
    EXPECT_TRUE(modes->mode(2).horizontalFollow);
    EXPECT_EQ(modes->mode(2).cameraHorizontalFollowWaitTime, 900);
    EXPECT_FALSE(modes->mode(2).lockBodyRotation);
    EXPECT_TRUE(modes->mode(2).lockViewPos);
    EXPECT_FALSE(modes->mode(0).horizontalFollow);
    // Lua cannot concatenate booleans, hence tostring. The wait time is an integer and prints as
    // 900, while the pitches are floats and print with ".0".
    pushResult("return tostring(gs:isHorizontalFollow()) .. gs:getCameraHorizontalFollowWaitTime() .. "
               "tostring(gs:isLockBodyRotation()) .. gs:getMinPitch() .. '/' .. gs:getMaxPitch()");
    EXPECT_STREQ(lua_tostring(L, -1), "true900false-90.0/90.0");
    lua_pop(L, 1);
}
}
