/*
 * Follows a quality level from its row of settings to the engine root. Choosing a level, or
 * editing any row, applies the row of the current level: its values go to the root's switches and
 * shadow settings, and the script's on_quality_level_change is called. The tests compare three
 * places: the stored rows, what the root accepted, and the levels the script recorded. The world
 * is made before the settings, so the level applied during construction is recorded as well, and
 * tests that count events clear that record first.
 */
#include "tests/logic/world/GameSettingsTestSupport.h"

#include <limits>

namespace GameSettingsTest
{
using QUADRON::QualityLevelData;

class QualityLevelTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeWorld();
        makeSettings();
    }

    const ZEPH::RenderSwitches& switches() { return render().switches(); }
    const ZEPH::ShadowSettings& shadow() { return render().shadow(); }

    // Compares fields 1 to 30 as floats, through the same accessor the edits use. A field that
    // held NaN would make a row differ even from itself.
    static bool sameRow(const QualityLevelData& a, const QualityLevelData& b)
    {
        for (std::int32_t type = 1; type <= 30; ++type)
        {
            if (a.getField(type) != b.getField(type))
                return false;
        }
        return true;
    }
};

TEST_F(QualityLevelTest, ConstructionAppliesTheLowestLevel)
{
    EXPECT_EQ(settings->qualityLevels.size(), 3u);
    EXPECT_EQ(settings->getCurQualityLevel(), 0u);
    EXPECT_EQ(settings->renderRangeIndex, 0);
    // Range index 0 stands for 144 blocks, so the root receives the range in blocks while the
    // settings keep the index.
    EXPECT_EQ(switches().renderRange, 144);
    EXPECT_FLOAT_EQ(shadow().getRealtimeShadowCamSizeLevel(), 2.0f);
    EXPECT_EQ(shadow().getRealtimeShadowTexSizeLevel(), 3);
    EXPECT_FLOAT_EQ(shadow().getRealtimeShadowIntensityLevel(), 0.26f);
    EXPECT_EQ(switches().pbrMode, 2);
    EXPECT_TRUE(switches().enableFullscreenBloom);
    EXPECT_FALSE(switches().enableBlockMaxSkyLight);
    EXPECT_FLOAT_EQ(switches().enableUseActorLodCull, 100.0f);
    // A single entry and a change counter of 1 show that construction applies the level once.
    EXPECT_EQ(global("levels"), "0,");
    EXPECT_EQ(render().getChangeCounter(), 1u);
    EXPECT_FALSE(render().isRenderScaleChanged()); // the start-up quality keeps the targets
    EXPECT_FALSE(settings->qualityLevelsChanged);
}

TEST_F(QualityLevelTest, OutOfRangeLevelsAreIgnored)
{
    // Starts from level 1, so that an ignored call can be told from one that falls back to 0. With
    // three rows, 3 is the first level past the end.
    settings->setCurQualityLevel(1);
    clearRecords();
    settings->setCurQualityLevel(3);
    settings->setCurQualityLevel(-1);
    EXPECT_EQ(settings->getCurQualityLevel(), 1u);
    EXPECT_EQ(global("levels"), "");
}

TEST_F(QualityLevelTest, TheHighestLevelSwitchesThePostEffectsOn)
{
    clearRecords();
    settings->setCurQualityLevel(2);
    EXPECT_EQ(settings->getCurQualityLevel(), 2u);
    EXPECT_TRUE(switches().enableBloom);
    EXPECT_TRUE(switches().enableVignette);
    EXPECT_TRUE(switches().enableAntiAliasing);
    EXPECT_TRUE(switches().enableSpecular);
    EXPECT_TRUE(switches().enableRenderEdge);
    EXPECT_FLOAT_EQ(switches().bloomThreshold, 0.89f);
    EXPECT_FLOAT_EQ(switches().vignetteStrengthMax, 1.0f);
    EXPECT_FLOAT_EQ(switches().headUiRenderDistance, 0.0f);
    EXPECT_FLOAT_EQ(shadow().getEnableRealtimeShadow(), 0.00132f);
    EXPECT_FLOAT_EQ(shadow().getEnableActorReceiveShadow(), -0.00132f);
    EXPECT_EQ(shadow().getRealtimeShadowOpenMask(), 3);
    EXPECT_EQ(shadow().getRealtimeShadowPcfLevel(), 1);
    EXPECT_EQ(settings->renderRangeIndex, 2);
    EXPECT_EQ(switches().renderRange, 256);
    EXPECT_EQ(global("levels"), "2,");
    // Unlike the level applied at start-up, a later change does mark the render scale as changed.
    EXPECT_TRUE(render().isRenderScaleChanged());
}

TEST_F(QualityLevelTest, EditingARowAnswersWhetherItChanged)
{
    settings->setCurQualityLevel(2);
    // The edits add up on one settings object. A change counts when the new value differs from
    // what the field reads, even if nothing is stored: an unknown field reads -1, so 3 counts as a
    // change and -1 does not. Levels 3 and -1 have no row and are refused.
    struct Case
    {
        std::int32_t level;
        std::int32_t type;
        float value;
        bool applied;
    } cases[] = {
        {0, 13, 1.0f, true},   // another row: the current one is applied again
        {1, 7, 2.3f, false},   // the stored value
        {2, 28, 150.0f, true}, // stored as given
        {2, 18, 1.0f, true},
        {0, 1, 5.0f, true},    // the level number never changes
        {0, 40, 3.0f, true},   // no such field: nothing stored
        {0, 40, -1.0f, false}, // what an unknown field reads as
        {3, 5, 1.0f, false},
        {-1, 5, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.type);
        clearRecords();
        EXPECT_EQ(settings->setQualityLevelData(c.level, c.type, c.value), c.applied);
        // The event names the current level, 2, whichever row was edited.
        EXPECT_EQ(global("levels"), c.applied ? "2," : "");
    }

    const QualityLevelData& row0 = settings->qualityLevels[0];
    EXPECT_EQ(row0.enableBloom, 1);
    EXPECT_EQ(row0.level, 0);
    // The only edit aimed at row 1 gave the value it already had, so the row still equals its
    // default.
    EXPECT_TRUE(sameRow(settings->qualityLevels[1], QualityLevelData::makeDefault(1)));
    EXPECT_FLOAT_EQ(settings->qualityLevels[2].actorLodCullDistance, 150.0f);
    EXPECT_FLOAT_EQ(switches().enableUseActorLodCull, 150.0f);
    // The edit of field 18 moves the index to 1 at once, which would mean 192 blocks, but the root
    // still holds the 256 of index 2.
    EXPECT_EQ(settings->renderRangeIndex, 1);
    EXPECT_EQ(switches().renderRange, 256); // until the next level is chosen
    EXPECT_TRUE(switches().enableBloom);
    EXPECT_TRUE(settings->qualityLevelsChanged);
}

TEST_F(QualityLevelTest, FieldKindsConvertTheValue)
{
    QualityLevelData row = QualityLevelData::makeDefault(0);
    row.setField(6, -2.9f);
    // Conversion cuts toward zero: -2.9 becomes -2, not -3.
    EXPECT_EQ(row.realtimeShadowOpenMask, -2);
    row.setField(25, 0.5f);
    // Anything but zero turns a boolean field on, and it then reads as exactly 1, not as the 0.5
    // that was given.
    EXPECT_TRUE(row.antiAliasing);
    EXPECT_FLOAT_EQ(row.getField(25), 1.0f);
    row.setField(19, -1.0f);
    EXPECT_FLOAT_EQ(row.getField(19), 4294967295.0f); // read unsigned
    row.setField(8, 1e30f);
    // A float too large for the integer is held at its maximum, and NaN below becomes 0. A plain
    // cast would be undefined behaviour for both.
    EXPECT_EQ(row.realtimeShadowTexSizeLevel, 2147483647);
    row.setField(9, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(row.realtimeShadowPcfLevel, 0);
}

TEST_F(QualityLevelTest, TheRootKeepsItsOwnLimits)
{
    settings->setCurQualityLevel(2);
    // Each edit answers true because the row takes the value, but the root refuses what lies
    // outside its limits and keeps what level 2 gave it before: 1.4 for the camera size, 1 for the
    // texture size, 0.43 for the intensity. The range index of 5 is likewise not taken over.
    EXPECT_TRUE(settings->setQualityLevelData(2, 7, 0.0f));
    EXPECT_TRUE(settings->setQualityLevelData(2, 8, 4.0f));
    EXPECT_TRUE(settings->setQualityLevelData(2, 12, 11.0f));
    EXPECT_TRUE(settings->setQualityLevelData(2, 18, 5.0f));
    EXPECT_TRUE(settings->setQualityLevelData(2, 20, 2.0f));
    EXPECT_FLOAT_EQ(shadow().getRealtimeShadowCamSizeLevel(), 1.4f);
    EXPECT_EQ(shadow().getRealtimeShadowTexSizeLevel(), 1);
    EXPECT_FLOAT_EQ(shadow().getRealtimeShadowIntensityLevel(), 0.43f);
    EXPECT_EQ(settings->renderRangeIndex, 2);
    EXPECT_FALSE(switches().enableRenderEdge); // on only for exactly 1

    // Distortion follows the row only where the effect system can draw it.
    EXPECT_TRUE(settings->setQualityLevelData(2, 26, 1.0f));
    EXPECT_FALSE(render().getEnableDistortion());
    render().setDistortionSupported(true);
    // The row still holds the 1 from the edit, so applying it again is enough once the support is
    // there.
    settings->applyQualityLevel();
    EXPECT_TRUE(render().getEnableDistortion());
}

TEST_F(QualityLevelTest, AResetRestoresTheRowsOnlyAfterAnEdit)
{
    settings->setCurQualityLevel(1);
    clearRecords();
    settings->resetQualityLevelData();
    // Without an edit the reset returns early: no row is applied and the script hears nothing.
    EXPECT_EQ(global("levels"), "");

    ASSERT_TRUE(settings->setQualityLevelData(1, 14, 0.1f));
    // Edits a row other than the current one too, so the reset has to restore all rows and not
    // just the active one.
    ASSERT_TRUE(settings->setQualityLevelData(0, 3, 9.0f));
    EXPECT_FLOAT_EQ(switches().bloomThreshold, 0.1f);
    clearRecords();
    settings->resetQualityLevelData();
    // The reset applies the current level once more, which is how the root gets its threshold of
    // 0.9 back. The level itself stays at 1.
    EXPECT_EQ(global("levels"), "1,");
    EXPECT_FALSE(settings->qualityLevelsChanged);
    ASSERT_EQ(settings->qualityLevels.size(), 3u);
    for (std::int32_t level = 0; level < 3; ++level)
        EXPECT_TRUE(sameRow(settings->qualityLevels[level], QualityLevelData::makeDefault(level))) << level;
    EXPECT_FLOAT_EQ(switches().bloomThreshold, 0.9f);
    EXPECT_EQ(settings->getCurQualityLevel(), 1u);
}

TEST_F(QualityLevelTest, ALevelWithoutARowAppliesNothing)
{
    // The root's own script setter takes any level.
    render().setCurQualityLevel(7);
    clearRecords();
    // Row 2 takes the edit and the answer is true, but applying looks for row 7. The root keeps
    // the 0.9 from construction, no event is sent and one log line reports the level.
    EXPECT_TRUE(settings->setQualityLevelData(2, 14, 0.3f));
    EXPECT_FLOAT_EQ(switches().bloomThreshold, 0.9f);
    EXPECT_EQ(global("levels"), "");
    EXPECT_EQ(LogCapture::countContaining("quality level 7 has no settings"), 1u);
}
}
