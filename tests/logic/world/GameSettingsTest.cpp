/*
 * Checks parts of the settings object that need no script: GUI size, render range, the key setting
 * map, a retired switch, and running with no engine root. Each test builds fresh settings on the
 * shared fixture, calls them directly and reads the results back from the same object. None of
 * them creates a world, so nothing here may touch the Lua state.
 */
#include "tests/logic/world/GameSettingsTestSupport.h"

namespace GameSettingsTest
{
class GameSettingsObjectTest : public SettingsFixture
{
};

TEST_F(GameSettingsObjectTest, MainGuiSizeFollowsTheActivityGuiSize)
{
    makeSettings();
    EXPECT_FLOAT_EQ(settings->getMainGuiWidth(), 0.234375f);
    EXPECT_FLOAT_EQ(settings->getMainGuiHeight(), 5.0f / 12.0f);
    // At 2.0 both sides are twice the first pair, 0.234375 to 0.46875 and 5/12 to 10/12, so the
    // size scales width and height alike.
    settings->playerActivityGuiSize = 2.0f;
    EXPECT_FLOAT_EQ(settings->getMainGuiWidth(), 0.46875f);
    EXPECT_FLOAT_EQ(settings->getMainGuiHeight(), 10.0f / 12.0f);
}

TEST_F(GameSettingsObjectTest, RenderRangeInBlocksAndChunks)
{
    makeSettings();
    // The rows share one settings object and run in order: {15, 0} leaves 15 specified, and the
    // two rejected rows after it read that 15 back. Reordering them breaks the expectations.
    struct Case
    {
        std::int32_t specified;
        std::int32_t index;
        std::int32_t blocks;
        std::int32_t chunks;
    } cases[] = {
        {0, 1, 192, 12},
        {100, 1, 100, 6},
        {0, 0, 144, 9},
        {0, 2, 256, 16},
        {-5, 2, 256, 16}, // only a range above 0 replaces the index's
        {15, 0, 15, 0},
        // Past the farthest range the specified one stays as it was.
        {QUADRON::GameSettings::MaxRenderRange + 1, 0, 15, 0},
        {2147483647, 0, 15, 0},
        {QUADRON::GameSettings::MaxRenderRange, 0, 1024, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blocks);
        settings->setSpecifiedRenderRange(c.specified);
        settings->renderRangeIndex = c.index;
        EXPECT_EQ(settings->getRenderRange(), c.blocks);
        // A chunk is 16 blocks and the division rounds down: 100 blocks give 6 chunks, 15 give 0.
        EXPECT_EQ(settings->getRenderRangeInChunks(), c.chunks);
    }

    // The last row left 1024 specified, yet the maximum still reads 256, so the specified range
    // plays no part in it.
    EXPECT_EQ(settings->getMaxRenderRange(), 256);
    settings->globalMaxViewRange = 400;
    EXPECT_EQ(settings->getMaxRenderRange(), 400);
    EXPECT_EQ(settings->getMaxRenderRangeInChunks(), 25);
}

TEST_F(GameSettingsObjectTest, AKeySettingReplacesThePairOfItsKey)
{
    makeSettings();
    settings->setKeySettingMapByKeyCode(86, 70);
    EXPECT_EQ(settings->keySettingMap, (QUADRON::GameSettings::KeySettingMap{{86, 70}}));
}

TEST_F(GameSettingsObjectTest, TheDeletedRenderSwitchSaysSoOnce)
{
    makeSettings();
    const char* message = "setEnableBlockForceRenderInOneTick function is deleted";
    settings->setEnableBlockForceRenderInOneTick(true);
    settings->setEnableBlockForceRenderInOneTick(false);
    EXPECT_EQ(LogCapture::countContainingInProcess(message), 1u);
}

TEST_F(GameSettingsObjectTest, WorksWithoutAnEngineRoot)
{
    ZEPH::Singleton<ZEPH::Root>::destroy();
    // Cleared because render() would otherwise go through a dangling pointer. TearDown destroys
    // the singleton a second time, which this test relies on being allowed.
    root = nullptr;
    makeSettings();
    settings->setCurQualityLevel(2);
    // Without a root the chosen level has nowhere to stay and reads as 0, while the rows belong to
    // the settings and still take an edit.
    EXPECT_EQ(settings->getCurQualityLevel(), 0u);
    EXPECT_TRUE(settings->setQualityLevelData(1, 5, 1.0f));
    settings->beginMouseMove(3.0f, 4.0f);
    EXPECT_EQ(settings->getMouseMoveDelta().x, 3.0f);
}
}
