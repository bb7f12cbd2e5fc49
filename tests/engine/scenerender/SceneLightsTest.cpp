/*
 * Drives a SceneManager that has only its default lights set up and reads the results back from
 * its light block. Changes go through the virtual records or the open slots, and the active copies
 * in the block have to follow. The tests over time pass hours as ticks to the key frame updates
 * and a frame number to the preset transition. Steps within a test build on the state left by
 * earlier ones.
 */
#include "engine/scenerender/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace ZEPH
{
namespace
{
void expectFloats(const float* actual, std::initializer_list<float> expected, float tolerance = 1e-5f)
{
    std::size_t i = 0;
    for (float value : expected)
    {
        EXPECT_NEAR(actual[i], value, tolerance) << "component " << i;
        ++i;
    }
}

// All four colours share one grey level, so a blend can be checked with a single number. The
// fourth component of 1 that the tests expect in the light block does not come from here.
SceneManager::LightKeyFrame sceneKeyFrame(float level, float startHour, float duration)
{
    SceneManager::LightKeyFrame frame{};
    for (float* rgb : {frame.mainLightColor, frame.subLightColor, frame.ambientColor, frame.brightness})
        rgb[0] = rgb[1] = rgb[2] = level;
    frame.mainLightDir[1] = 1.0f;
    frame.startHour = startHour;
    frame.duration = duration;
    return frame;
}

// One hour is 1000 ticks and a day 24000: 5.5 gives 5500. Rounding keeps an hour that is inexact
// as a float from losing a tick.
std::int64_t ticksOfHour(float hour) { return static_cast<std::int64_t>(std::lround(hour * 1000.0f)); }

class SceneLights : public ::testing::Test
{
protected:
    void SetUp() override { scene.initDefaultLights(); }

    SceneManager scene;
};
}

TEST_F(SceneLights, AttenuationFollowsTheRadius)
{
    struct Case
    {
        float radius;
        float linear;
    };
    // The linear term changes in steps and not smoothly. A step includes its upper end: 200 still
    // gets 0.022, while 200.5 already gets 0.014.
    const Case cases[] = {{5.0f, 0.7f}, {7.5f, 0.35f}, {200.0f, 0.022f}, {200.5f, 0.014f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.radius);
        ASSERT_TRUE(scene.setPointLightRadius(1, c.radius));
        const SceneManager::PointLight& slot = scene.lights().activePointLights[1];
        EXPECT_FLOAT_EQ(slot.radius, c.radius);
        EXPECT_FLOAT_EQ(slot.constant, 1.0f);
        EXPECT_FLOAT_EQ(slot.linear, c.linear);
    }
}

TEST_F(SceneLights, DefaultLightsAttenuateByTheirColour)
{
    // Red 0.45 at radius 5: (51 x 0.45 - 1 - 5 x 0.7) / 25.
    const SceneManager::PointLight& point = scene.lights().activePointLights[0];
    EXPECT_NEAR(point.quadratic, 0.738f, 1e-5f);
    expectFloats(point.position, {161.0f, 21.0f, 139.0f, 1.0f});
    // A black light's term falls below the floor.
    EXPECT_FLOAT_EQ(scene.lights().activeSpotLight.quadratic, 0.000007f);
    EXPECT_FLOAT_EQ(scene.lights().areaLight.quadratic, 0.000007f);
    EXPECT_EQ(scene.getVirtualLightIdSets().size(), 3u);
}

TEST_F(SceneLights, ConeAnglesGiveTheCosinesOfTheHalfAngles)
{
    // The angle spans the full cone: 30 degrees give an outer half angle of 15 and an inner one of
    // nine tenths of that, 13.5.
    ASSERT_TRUE(scene.setSpotLightAngle(0, 30.0f));
    EXPECT_NEAR(scene.lights().activeSpotLight.cutOff, std::cos(13.5 * M_PI / 180.0), 1e-5);
    EXPECT_NEAR(scene.lights().activeSpotLight.outerCutOff, std::cos(15.0 * M_PI / 180.0), 1e-5);
    EXPECT_NEAR(scene.lights().areaLight.cutOff, 0.97237f, 1e-5f);
    EXPECT_NEAR(scene.lights().areaLight.outerCutOff, 0.96593f, 1e-5f);
}

TEST_F(SceneLights, SlotOperationsFailWithoutARecordOrOutsideTheSlots)
{
    // Ids fill the slots from the front, so slot 0 gets 2, slot 1 gets 99 and the slots left over
    // hold no light.
    scene.setOpenVirtualPointLightIds({2, 99});
    // An open id without a record fills its slot with the default record.
    EXPECT_FLOAT_EQ(scene.lights().activePointLights[1].color[3], 0.0f);
    EXPECT_EQ(scene.lights().openPointLightIds[2], SceneManager::NoLightId);
    // The filled slot still counts as having no light: lookups and changes fail, and the list of
    // four records does not grow by an entry for 99.
    EXPECT_EQ(scene.getPointLight(1), nullptr);
    EXPECT_FALSE(scene.setPointLightIntensity(1, 3.0f));
    EXPECT_EQ(scene.getVirtualPointLightIDList().size(), 4u);

    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::int32_t index : {4, -1})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(scene.getPointLight(index), nullptr);
        EXPECT_FALSE(scene.setPointLightColor(index, white));
        EXPECT_FALSE(scene.setSpotLightColor(index, white));
        EXPECT_FALSE(scene.setAreaLightColor(index, white));
    }
    EXPECT_FALSE(scene.setSpotLightColor(1, white));
    EXPECT_FLOAT_EQ(scene.lights().areaLight.color[0], 0.0f);

    // Slot 0 holds id 2, whose record takes the change and is copied back into the slot.
    ASSERT_TRUE(scene.setPointLightIntensity(0, 3.0f));
    EXPECT_FLOAT_EQ(scene.getVirtualPointLight(2).intensity, 3.0f);
    EXPECT_FLOAT_EQ(scene.lights().activePointLights[0].intensity, 3.0f);

    // The ids move one slot forward and the new one takes the last: 2 drops out, 99 goes from slot
    // 1 to slot 0.
    scene.pushVirtualPointLightId(3);
    EXPECT_EQ(scene.lights().openPointLightIds[0], 99);
    EXPECT_EQ(scene.lights().openPointLightIds[3], 3);
}

TEST_F(SceneLights, VirtualRecordsAndIdSetsIgnoreNegativeAndOutOfRangeIndices)
{
    scene.setVirtualPointLight(-1);
    EXPECT_EQ(scene.getVirtualPointLightList().count(-1), 0u);
    scene.openVirtualLightIds(1, {5, 6});
    scene.openVirtualLightIds(3, {7});
    scene.openVirtualLightIds(-1, {8});
    EXPECT_TRUE(scene.containsVirtualLightOpenIds(6));
    EXPECT_FALSE(scene.containsVirtualLightOpenIds(7));
    EXPECT_FALSE(scene.containsVirtualLightOpenIds(8));
    scene.closeVirtualLightIds(1, {5});
    EXPECT_EQ(scene.getVirtualLightIds(1), (std::set<std::int32_t>{6}));
    EXPECT_TRUE(scene.getVirtualLightIds(-1).empty());
}

TEST_F(SceneLights, BrightnessOfTheActorsIsOffset)
{
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    scene.setBrightness(grey);
    expectFloats(scene.lights().brightness, {0.5f, 0.5f, 0.5f, 1.0f});
    expectFloats(scene.lights().actorBrightness, {0.7f, 0.7f, 0.7f, 1.0f});
}

TEST_F(SceneLights, KeyFramesBlendByTheHour)
{
    scene.addLight(sceneKeyFrame(0.8f, 18.0f, 2.0f));
    scene.addLight(sceneKeyFrame(0.2f, 6.0f, 2.0f));
    ASSERT_FLOAT_EQ(scene.getLightKeyFrames().front().startHour, 6.0f);

    // Halfway from the 18:00 record to the 06:00 record.
    scene.onLightUpdate(0.0f, ticksOfHour(7.0f));
    expectFloats(scene.lights().mainLightColor, {0.5f, 0.5f, 0.5f, 1.0f});
    expectFloats(scene.lights().actorBrightness, {0.7f, 0.7f, 0.7f, 1.0f});
    // Before every start: from 06:00 into 18:00, t = (3 + 24 - 18) / 2 clamped to 1.
    scene.onLightUpdate(0.0f, ticksOfHour(3.0f));
    expectFloats(scene.lights().ambientColor, {0.8f, 0.8f, 0.8f, 1.0f});
    // The day wraps: a day and 7 hours is 7 o'clock.
    scene.onLightUpdate(0.0f, 24000 + ticksOfHour(7.0f));
    expectFloats(scene.lights().subLightColor, {0.5f, 0.5f, 0.5f, 1.0f});

    scene.clearLights();
    scene.addLight(sceneKeyFrame(0.3f, 12.0f, 1.0f));
    // A single record is blended with itself, so its level shows even at 1:00, eleven hours before
    // it starts.
    scene.onLightUpdate(0.0f, ticksOfHour(1.0f));
    expectFloats(scene.lights().brightness, {0.3f, 0.3f, 0.3f, 1.0f});
    expectFloats(scene.lights().mainLightDir, {0.0f, 1.0f, 0.0f, 1.0f});
}

TEST_F(SceneLights, EqualStartHoursKeepTheirInsertionOrder)
{
    SceneManager::ActorLightKeyFrame first{};
    first.startHour = 5.0f;
    first.duration = 1.0f;
    first.brightness[0] = 1.0f;
    SceneManager::ActorLightKeyFrame second = first;
    second.brightness[0] = 2.0f;
    SceneManager::ActorLightKeyFrame earlier = first;
    earlier.startHour = 4.0f;
    scene.addActorLight(first);
    scene.addActorLight(second);
    scene.addActorLight(earlier);
    const auto& frames = scene.getActorLightKeyFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FLOAT_EQ(frames[0].startHour, 4.0f);
    EXPECT_FLOAT_EQ(frames[1].brightness[0], 1.0f);
    EXPECT_FLOAT_EQ(frames[2].brightness[0], 2.0f);

    // Before the first start the actor set stays.
    const float before = scene.lights().actorBrightness[0];
    // Unlike the scene's key frames, these do not wrap round from the evening before: 3:00 lies
    // before the first start at 4:00 and changes nothing.
    scene.onActorLightUpdate(0.0f, ticksOfHour(3.0f));
    EXPECT_FLOAT_EQ(scene.lights().actorBrightness[0], before);
    // At 5:30 the last record of 5:00 is current, blended from the first one at 5:00.
    scene.onActorLightUpdate(0.0f, ticksOfHour(5.5f));
    // t = (5.5 - 5) / 1 = 0.5 between 1 and 2 gives 1.5, to which the actors' offset of 0.2 is
    // added.
    EXPECT_NEAR(scene.lights().actorBrightness[0], 1.5f + 0.2f, 1e-5f);
}

TEST_F(SceneLights, LerpRunsBetweenThePresetsOverTwoHundredFrames)
{
    // g is the way from the first preset, 0, to the second, 1; at 0.5 the exposure is 1.6 - 0.3 =
    // 1.3.
    const auto expectPreset = [&](float g) {
        SCOPED_TRACE(g);
        EXPECT_NEAR(scene.lights().exposure, 1.6f - 0.6f * g, 1e-5f);
        expectFloats(scene.lights().dirLightColor,
                     {0.9372549f - 0.32941175f * g, 0.92941177f - 0.70980394f * g, 0.8509804f - 0.69411767f * g, 1.0f});
        expectFloats(scene.lights().ambientSkyColor,
                     {0.7215686f - 0.45490196f * g, 0.5764706f - 0.28235295f * g, 0.4745098f + 0.035294145f * g, 1.0f});
        // The direction is blended component by component and then brought back to length one;
        // both lights share the result.
        const float x = 0.518f + 0.314f * g;
        const float y = 0.556f - 0.334f * g;
        const float z = 0.65f - 0.14099997f * g;
        const float length = std::sqrt(x * x + y * y + z * z);
        expectFloats(scene.lights().mainLightDir, {x / length, y / length, z / length, 1.0f});
        expectFloats(scene.lights().dirLightDir, {x / length, y / length, z / length, 1.0f});
    };
    scene.updateLightLerp(7);
    EXPECT_FLOAT_EQ(scene.lights().exposure, 1.0f) << "nothing before the first change";

    // The change alone starts no count; the next update, at frame 10, becomes the start. Frame 110
    // is then (110 - 10) / 200 = 0.5 of the way.
    scene.setSwitch(SceneManager::SwitchLerp, true);
    scene.updateLightLerp(10);
    expectPreset(0.0f);
    scene.updateLightLerp(110);
    expectPreset(0.5f);
    scene.updateLightLerp(210);
    expectPreset(1.0f);
    scene.lights().exposure = 5.0f;
    scene.updateLightLerp(211);
    EXPECT_FLOAT_EQ(scene.lights().exposure, 5.0f) << "the transition has ended";

    // Switching back runs the same way in reverse, counted from 300: the second preset there, the
    // first again 200 frames later.
    scene.setSwitch(SceneManager::SwitchLerp, false);
    scene.updateLightLerp(300);
    expectPreset(1.0f);
    scene.updateLightLerp(500);
    expectPreset(0.0f);
}
}
