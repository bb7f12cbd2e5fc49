/*
 * Checks how the scene manager picks, blends and releases sky records by the time of day, and how
 * its bake and fog settings reach the hooks. The sky cases use a texture manager that makes
 * textures without files or a graphics context, so whether a texture is held can be asked by name.
 * Each update takes the time in ticks, chooses the current record and the one before it, and
 * stores the mixed result in the sky state. The settings cases need no textures and watch return
 * values and recorded hook calls.
 */
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
class HostSkyTexture : public Texture
{
public:
    using Texture::Texture;

protected:
    // Preparing and loading succeed without doing any work, so a texture exists by name only.
    bool prepareImpl() override { return true; }
    bool loadImpl() override { return true; }
};

class HostSkyTextureManager : public TextureManager
{
public:
    std::int32_t getMaxTextureSize() override { return 0; }

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override { return new HostSkyTexture(name, kind); }
};

// There are 1000 ticks to the hour, so 7.0 gives 7000. Rounding keeps an hour with no exact float
// form from losing a tick.
std::int64_t skyTicksOfHour(float hour) { return static_cast<std::int64_t>(std::lround(hour * 1000.0f)); }

class SceneSky : public ::testing::Test
{
protected:
    void addSky(const char* name, float startHour, float duration, float skyParam)
    {
        scene.addSky(StringVector{name}, startHour, duration, skyParam);
    }
    bool holds(const char* name) { return textures.getByName(name) != nullptr; }

    // Declared before the scene, so it is destroyed after it and is still there when the scene
    // lets its textures go.
    HostSkyTextureManager textures;
    SceneManager scene;
};
}

TEST_F(SceneSky, BlendsTheTwoRecordsAroundTheHour)
{
    // Added out of order on purpose; the records are sorted by start hour, which puts the 6:00 one
    // first.
    addSky("night.png", 20.0f, 6.0f, 20.0f);
    addSky("day.png", 6.0f, 2.0f, 6.0f);
    ASSERT_EQ(scene.getSkyBoxArraySize(), 2);
    // The blend is the share of the record's duration that has passed. At 7:00 the day record is
    // one hour into its two, 0.5; at 1:00 the night record is five hours into its six, counted
    // across midnight, 5/6.
    struct Case
    {
        float hour;
        std::int32_t current;
        float blend;
    };
    // Index 0 is the 6:00 record after sorting.
    const Case cases[] = {{7.0f, 0, 0.5f}, {21.0f, 1, 1.0f}, {1.0f, 1, 5.0f / 6.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hour);
        scene.onSkyUpdate(1.0f, skyTicksOfHour(c.hour));
        const SceneManager::SkyState& sky = scene.getSkyState();
        EXPECT_EQ(sky.currentSkyIndex, c.current);
        EXPECT_NEAR(sky.skyBlend, c.blend, 1e-5f);
        // The texture blended from belongs to the record before the current one, wrapping round
        // from the first to the last. With two records that is always the other one.
        const char* from = c.current == 0 ? "night.png" : "day.png";
        const char* to = c.current == 0 ? "day.png" : "night.png";
        ASSERT_NE(sky.skyTextureFrom, nullptr);
        ASSERT_NE(sky.skyTextureTo, nullptr);
        EXPECT_EQ(sky.skyTextureFrom->getName(), from);
        EXPECT_EQ(sky.skyTextureTo->getName(), to);
        const float fromParam = c.current == 0 ? 20.0f : 6.0f;
        const float toParam = c.current == 0 ? 6.0f : 20.0f;
        // At 7:00 this is 0.5 * 20 + 0.5 * 6 = 13.
        EXPECT_NEAR(sky.skyParamBlended, (1.0f - c.blend) * fromParam + c.blend * toParam, 1e-4f);
    }
}

TEST_F(SceneSky, AFixedIndexHoldsTheCurrentRecordWhileItNamesOne)
{
    addSky("a.png", 0.0f, 4.0f, 0.0f);
    addSky("b.png", 8.0f, 4.0f, 0.0f);
    addSky("c.png", 16.0f, 4.0f, 0.0f);
    // Index 5 names no record and leaves the choice at -1. The accepted and the refused calls here
    // all return 2, so only fixedSkyIndex tells them apart.
    EXPECT_EQ(scene.setSkyBoxArrayCurIndex(5), 2);
    EXPECT_EQ(scene.getSkyState().fixedSkyIndex, -1);
    EXPECT_EQ(scene.setSkyBoxArrayCurIndex(1), 2);
    // A negative index is refused rather than clearing the choice.
    EXPECT_EQ(scene.setSkyBoxArrayCurIndex(-1), 2);
    EXPECT_EQ(scene.getSkyState().fixedSkyIndex, 1);

    // The hour 1:00 lies in the span of record 0, yet the fixed index makes record 1 current,
    // fully blended in.
    scene.onSkyUpdate(1.0f, skyTicksOfHour(1.0f));
    EXPECT_EQ(scene.getSkyBoxArrayCurIndex(), 1);
    EXPECT_FLOAT_EQ(scene.getSkyState().skyBlend, 1.0f);
    // Only the two records in use keep their textures.
    EXPECT_TRUE(holds("a.png"));
    EXPECT_TRUE(holds("b.png"));
    EXPECT_FALSE(holds("c.png"));
    // 17:00 lies in the third record's span, 16:00 to 20:00. The first record is then no longer
    // one of the two in use and loses its texture.
    scene.onSkyUpdate(1.0f, skyTicksOfHour(17.0f));
    EXPECT_EQ(scene.getSkyBoxArrayCurIndex(), 2);
    EXPECT_FALSE(holds("a.png"));
    EXPECT_TRUE(holds("c.png"));

    // Clearing releases every texture and forgets the index, so a shorter list is safe.
    scene.clearSky();
    EXPECT_FALSE(holds("b.png"));
    EXPECT_FALSE(holds("c.png"));
    EXPECT_EQ(scene.getSkyState().fixedSkyIndex, -1);
    EXPECT_EQ(scene.getSkyBoxArrayCurIndex(), -1);
    addSky("d.png", 0.0f, 4.0f, 0.0f);
    addSky("e.png", 12.0f, 4.0f, 0.0f);
    // With the choice forgotten, the hour decides again: 1:00 falls in the record that starts at
    // 0:00.
    scene.onSkyUpdate(1.0f, skyTicksOfHour(1.0f));
    EXPECT_EQ(scene.getSkyBoxArrayCurIndex(), 0);
}

TEST_F(SceneSky, OneRecordDrawsAloneAndNoneDoesNothing)
{
    scene.setSkyColor(std::array<float, 4>{0.5f, 1.0f, 1.0f, 1.0f}.data());
    scene.setSkyBrightness(2.0f);
    scene.onSkyUpdate(1.0f, 0);
    EXPECT_FLOAT_EQ(scene.getSkyState().finalSkyColor[0], 1.0f) << "nothing without records";
    EXPECT_FALSE(scene.setSkyMode(2)) << "mode 2 without records is mode 1";

    addSky("only.png", 3.0f, 1.0f, 7.0f);
    EXPECT_TRUE(scene.setSkyMode(2));
    // Noon lies outside the record's span of 3:00 to 4:00, but a lone record is current at any
    // hour, with nothing to blend to.
    scene.onSkyUpdate(1.0f, skyTicksOfHour(12.0f));
    const SceneManager::SkyState& sky = scene.getSkyState();
    EXPECT_EQ(sky.currentSkyIndex, 0);
    EXPECT_EQ(sky.skyTextureTo, nullptr);
    ASSERT_NE(sky.skyTextureFrom, nullptr);
    EXPECT_EQ(sky.skyTextureFrom->getName(), "only.png");
    EXPECT_FLOAT_EQ(sky.skyParamBlended, 7.0f);
    // The final colour is the sky colour times the brightness: 0.5 * 2 and 1 * 2.
    EXPECT_FLOAT_EQ(sky.finalSkyColor[0], 1.0f);
    EXPECT_FLOAT_EQ(sky.finalSkyColor[1], 2.0f);
}

TEST(SceneSettings, DefaultBakeFileNameIsTheLastFolderOfTheRootPath)
{
    EXPECT_EQ(SceneManager::bakeFilenameOfRootPath("a/b/c/"), "c_bake.json");
    EXPECT_EQ(SceneManager::bakeFilenameOfRootPath("a\\b\\c\\"), "c_bake.json");
    // The folder name is what stands between the last two separators, so a path that does not end
    // in one yields an empty name before the suffix.
    EXPECT_EQ(SceneManager::bakeFilenameOfRootPath("a/b/c"), "_bake.json");
    SceneManager scene;
    scene.setBakeFilename("mine.json");
    EXPECT_EQ(scene.getBakeFilename(), "mine.json");
}

TEST(SceneSettings, FogTypeAndBakeLightReachTheMacroHooks)
{
    SceneManager scene;
    std::vector<std::pair<std::string, bool>> calls;
    scene.setFogType(1);
    EXPECT_EQ(scene.fog().fogType, 2) << "nothing without an actor manager";
    scene.programMacroHook = [&](const String& macro, bool set) { calls.emplace_back(macro.c_str(), set); };
    // Both hooks write to the same list, so a change that reached both would appear twice.
    scene.actorMacroHook = scene.programMacroHook;
    scene.setFogType(1);
    // Setting the same type again must not call a hook, hence the single true entry for NEW_FOG.
    scene.setFogType(1);
    scene.setFogType(0);
    scene.setEnableBakeLight(false);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"NEW_FOG", true}, {"NEW_FOG", false}, {"BAKE_LIGHT", false}};
    EXPECT_EQ(calls, expected);

    std::vector<std::pair<std::int32_t, bool>> stages;
    scene.renderHooks().setRenderStageEnable = [&](std::int32_t stage, bool on) { stages.emplace_back(stage, on); };
    // A different setting from enableBakeLight above: it goes to the render stage hook, which is
    // told to turn stage 1 on, and not to the macro hooks.
    scene.setEnableLightBake(true);
    EXPECT_TRUE(scene.sceneSettings().enableLightBake);
    EXPECT_EQ(stages, (std::vector<std::pair<std::int32_t, bool>>{{1, true}}));
}
}
