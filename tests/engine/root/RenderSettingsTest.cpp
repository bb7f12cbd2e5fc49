/*
 * Covers the shadow and render settings, the flags read from the extension string and the rate of
 * a single frame. Settings report changes through hooks and listeners; the tests plug in ones that
 * write to a log or raise a counter, so both the order and the number of calls can be checked. The
 * thread limits are shared by the whole process, so the test that changes them has to put the
 * defaults back.
 */
#include "engine/root/FrameState.h"
#include "engine/root/RenderCapabilities.h"
#include "engine/root/RenderSettings.h"
#include "engine/thread/ThreadRespondLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEPH
{
// Records what the shadow settings report: a macro switched on or off as its name with + or -, a
// listener call as the listener's name followed by the shadow type.
class ShadowSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_shadow.setMacroHook([this](const char* macro, bool add) { m_log.push_back((add ? "+" : "-") + std::string(macro)); });
        m_shadow.setCameraHook([this] { ++m_nCameraUpdates; });
        // Added before "a", yet the log shows a2 ahead of b2: listeners run in the order of their
        // names, not of their registration.
        m_shadow.addShaderChangeListener("b", [this](std::int32_t type) { m_log.push_back("b" + std::to_string(type)); });
        m_shadow.addShaderChangeListener("a", [this](std::int32_t type) { m_log.push_back("a" + std::to_string(type)); });
        // The name is already taken, so this one is not kept and its text never shows up in the
        // log.
        m_shadow.addShaderChangeListener("a", [this](std::int32_t) { m_log.push_back("second a"); });
    }

    ShadowSettings m_shadow;
    std::vector<std::string> m_log;
    int m_nCameraUpdates = 0;
};

TEST_F(ShadowSettingsTest, ShadowTypeSwitchesMacrosThenListeners)
{
    m_shadow.setShadowType(2);
    // The macros come first, so a listener that reacts to the change already finds the new set in
    // place.
    EXPECT_EQ(m_log, (std::vector<std::string>{"+USE_SHADOW_PCF_POISSON", "-USE_SHADOW_CSM", "-USE_SHADOW_PCF", "a2", "b2"}));

    m_log.clear();
    m_shadow.setShadowType(2);
    EXPECT_TRUE(m_log.empty());

    m_shadow.setShadowType(0);
    // Off tells the listeners too, or what they drew shadowed stays so.
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"-USE_SHADOW_CSM", "-USE_SHADOW_PCF_POISSON", "-USE_SHADOW_PCF", "a0", "b0"}));
    EXPECT_EQ(m_shadow.getShadowType(), 0);

    m_log.clear();
    m_shadow.setShadowType(9);
    // An unknown type still clears all three macros, as 0 does, but it skips the listeners.
    EXPECT_EQ(m_log, (std::vector<std::string>{"-USE_SHADOW_CSM", "-USE_SHADOW_PCF_POISSON", "-USE_SHADOW_PCF"}))
        << "no listener for a type that does not exist";
}

TEST_F(ShadowSettingsTest, LimitsAndCameraUpdates)
{
    // Out of range and ignored: the level still reads 1 afterwards and the camera is not updated.
    m_shadow.setRealtimeShadowTexSizeLevel(4);
    m_shadow.setRealtimeShadowTexSizeLevel(1); // unchanged
    EXPECT_EQ(m_shadow.getRealtimeShadowTexSizeLevel(), 1);
    EXPECT_EQ(m_nCameraUpdates, 0);
    m_shadow.setRealtimeShadowTexSizeLevel(3);
    EXPECT_EQ(m_nCameraUpdates, 1);

    m_shadow.setRealtimeShadowIntensityLevel(10.0f);
    EXPECT_FLOAT_EQ(m_shadow.getRealtimeShadowIntensityLevel(), 10.0f);
    // 10 itself is allowed. Values beyond the range are dropped, not clamped, so after -0.1 the
    // level is still 10.
    m_shadow.setRealtimeShadowIntensityLevel(10.5f);
    m_shadow.setRealtimeShadowIntensityLevel(-0.1f);
    EXPECT_FLOAT_EQ(m_shadow.getRealtimeShadowIntensityLevel(), 10.0f);

    m_shadow.setRealtimeShadowCamSizeLevel(0.0f);
    // Unlike the intensity, this level is pulled to its limit: 0 becomes 0.4.
    EXPECT_FLOAT_EQ(m_shadow.getRealtimeShadowCamSizeLevel(), 0.4f);

    // With this set, the up and down levels are held to limits: 50 becomes 40 and -30 becomes -20.
    m_shadow.setRealtimeShadowCamHighestAndLowestFixed(true);
    m_shadow.setRealtimeShadowCamUpLevel(50.0f);
    EXPECT_FLOAT_EQ(m_shadow.getRealtimeShadowCamUpLevel(), 40.0f);
    m_shadow.setRealtimeShadowCamDownLevel(-30.0f);
    EXPECT_FLOAT_EQ(m_shadow.getRealtimeShadowCamDownLevel(), -20.0f);
    // All the calls since the texture size change brought only two more camera updates.
    EXPECT_EQ(m_nCameraUpdates, 3);

    EXPECT_FALSE(m_shadow.isRealtimeShadowOpen(1));
    m_shadow.setEnableRealtimeShadow(1.0f);
    EXPECT_TRUE(m_shadow.isRealtimeShadowOpen(2));
    EXPECT_FALSE(m_shadow.isRealtimeShadowOpen(4));
}

TEST(RenderSettings, RenderLevelOfARatio)
{
    RenderSettings settings;
    // The same ratio gives level 4 in the table below, once the switch is on.
    EXPECT_EQ(settings.getRenderLevel(0.005f), 0); // switch off
    settings.setEnableLod(true);
    struct Case
    {
        float ratio;
        std::int32_t level;
    };
    // Smaller ratios give higher levels. 0.1 already belongs to level 1, and the step to level 2
    // lies somewhere between 0.06 and 0.03.
    const Case cases[] = {{0.2f, 0}, {0.1f, 1}, {0.06f, 1}, {0.03f, 2}, {0.02f, 3}, {0.015f, 3}, {0.005f, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(settings.getRenderLevel(c.ratio), c.level);
    }
}

TEST(RenderSettings, QualityAndDeferredChangesAreCounted)
{
    RenderSettings settings;
    int qualityCalls = 0;
    std::vector<bool> deferred;
    settings.setQualityHook([&qualityCalls] { ++qualityCalls; });
    settings.setDeferredHook([&deferred](bool on) { deferred.push_back(on); });
    // Quality level 2 takes its culling values from these two fields; level 0 does not, and its
    // start distance reads 12.
    settings.world().screenSpaceCullStartDisHigh = 20.0f;
    settings.world().screenSpaceCullRatioSQHigh = 400.0f;

    settings.setCurQualityLevel(2);
    settings.onQualityChanged();
    EXPECT_FLOAT_EQ(settings.getScreenSpaceCullStartDis(), 20.0f);
    EXPECT_FLOAT_EQ(settings.getScreenSpaceCullRatioSQ(), 400.0f);
    settings.setCurQualityLevel(0);
    settings.onQualityChanged();
    EXPECT_FLOAT_EQ(settings.getScreenSpaceCullStartDis(), 12.0f);

    settings.setDeferredRendering(true);
    settings.setDeferredRendering(true);
    settings.setDeferredRendering(false);
    EXPECT_EQ(qualityCalls, 2);
    EXPECT_EQ(deferred, (std::vector<bool>{true, false}));
    // Two quality changes and two real deferred changes. The repeated true neither calls the hook
    // nor counts.
    EXPECT_EQ(settings.getChangeCounter(), 4u);
}

TEST(RenderSettings, SmallSettersKeepTheirRanges)
{
    RenderSettings settings;
    settings.setGMDownSampleScale(1);
    // The scale reads 1.5 after 1 and after 3 alike, so neither argument is taken over as it
    // stands.
    EXPECT_FLOAT_EQ(settings.getGMDownSampleScale(), 1.5f);
    settings.setGMDownSampleScale(3);
    EXPECT_FLOAT_EQ(settings.getGMDownSampleScale(), 1.5f);

    settings.changePureColorBlockDistance(-50.0f);
    // The distance stops at zero and nothing below it is remembered, so the 5 that follows gives 5
    // and not a negative distance.
    EXPECT_FLOAT_EQ(settings.getPureColorBlockDistance(), 0.0f);
    settings.changePureColorBlockDistance(5.0f);
    EXPECT_FLOAT_EQ(settings.getPureColorBlockDistance(), 5.0f);

    RenderSettings::setThreadRespondEventMaxNum(7);
    RenderSettings::setMaxEventsHandleTime(30);
    EXPECT_EQ(ThreadRespondLimits::getMaxEventCount(), 7);
    EXPECT_EQ(ThreadRespondLimits::getMaxHandleMilliseconds(), 30);
    // These limits are static. Left at 7 and 30, they would carry over into whatever runs later in
    // the same process.
    RenderSettings::setThreadRespondEventMaxNum(ThreadRespondLimits::DefaultMaxEventCount);
    RenderSettings::setMaxEventsHandleTime(ThreadRespondLimits::DefaultMaxHandleMilliseconds);
}

TEST(RenderSettings, QualityChangesAfterStartUpRebuildTheTargets)
{
    RenderSettings settings;
    settings.noteQualityChangeForRenderScale();
    // The first note is passed over, since the targets are being made for that quality anyway;
    // from the second on, the change is marked.
    EXPECT_FALSE(settings.isRenderScaleChanged()); // the start-up quality
    settings.noteQualityChangeForRenderScale();
    EXPECT_TRUE(settings.isRenderScaleChanged());

    RenderSettings kept;
    kept.setKeepRenderScaleOnQualityChange(true);
    kept.noteQualityChangeForRenderScale();
    kept.noteQualityChangeForRenderScale();
    EXPECT_FALSE(kept.isRenderScaleChanged());
    kept.setKeepRenderScaleOnQualityChange(false);
    // The two notes made while the scale was kept did not use up the one that is passed over, so
    // this third note is still treated as the first.
    kept.noteQualityChangeForRenderScale(); // the start-up marker is still there
    EXPECT_FALSE(kept.isRenderScaleChanged());
}

TEST(RenderSettings, DistortionNeedsTheEffectSystemsSupport)
{
    RenderSettings settings;
    settings.setEnableDistortion(true);
    EXPECT_FALSE(settings.getEnableDistortion());
    settings.setDistortionSupported(true);
    // Asked for again once support is there; the test does not rely on the refused request being
    // remembered.
    settings.setEnableDistortion(true);
    EXPECT_TRUE(settings.getEnableDistortion());
    settings.setDistortionSupported(false);
    settings.setEnableDistortion(false);
    EXPECT_FALSE(settings.getEnableDistortion());
}

TEST(RenderSettings, VignetteFollowsItsSwitch)
{
    RenderSettings settings;
    settings.switches().enableVignette = true;
    settings.switches().vignetteStrengthMax = 0.25f;
    // The strength goes 0.1, 0.2, 0.3. It is compared with the maximum before each step and not
    // cut back afterwards, so it ends above 0.25 and the last two rounds change nothing.
    for (int i = 0; i < 5; ++i)
        settings.updateStrengths(0.1f);
    EXPECT_FLOAT_EQ(settings.getVignetteStrength(), 0.3f); // rises until at or above the maximum
    settings.switches().enableVignette = false;
    settings.updateStrengths(0.25f);
    EXPECT_NEAR(settings.getVignetteStrength(), 0.05f, 1e-6f);
    settings.updateStrengths(0.25f);
    // 0.05 - 0.25 would be negative. The strength is held at exactly zero, so no tolerance is
    // needed here.
    EXPECT_EQ(settings.getVignetteStrength(), 0.0f);
}

TEST(RenderCapabilities, FlagsFromTheExtensionString)
{
    RenderCapabilities caps;
    caps.checkExtensions("GL_OES_texture_compression_S3TC GL_OES_depth24 GL_OES_texture_half_float_linear");
    EXPECT_TRUE(caps.hasS3TC());
    EXPECT_TRUE(caps.hasDepth24());
    EXPECT_FALSE(caps.hasDepth32());
    // Plain substring search: the linear name also contains the half-float name.
    EXPECT_TRUE(caps.hasHalfFloat());
    EXPECT_TRUE(caps.hasHalfFloatLinear());
    EXPECT_FALSE(caps.hasPVRTC());

    caps.checkExtensions("GL_AMD_compressed_ATC_texture");
    EXPECT_TRUE(caps.hasS3TC()); // never cleared by a check
    EXPECT_TRUE(caps.hasATC());
    caps.clearFlags();
    EXPECT_FALSE(caps.hasS3TC());
}
}

namespace ZEPH
{
TEST(FrameState, InstantRateOfAFrame)
{
    FrameState state;
    state.setFrameTime(0.02f);
    EXPECT_FLOAT_EQ(state.instantFPS, 50.0f);
    state.setFrameTime(0.0f);
    // A zero frame time gives a large finite rate, the one that belongs to a frame time of 1e-9,
    // instead of a division by zero.
    EXPECT_FLOAT_EQ(state.instantFPS, 1000000000.0f);
}
}
