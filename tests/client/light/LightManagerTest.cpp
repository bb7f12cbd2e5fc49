/*
 * Drives LightClient setters and checks where they end up: the ids LightManager lists per light
 * type, each light's own active flag, and the values in the scene manager's light block or the
 * root's shadow settings. Lights come from the fixture's make() and stay in its vector, so erasing
 * an entry is how a test makes a light leave. The managers are singletons built anew for each
 * test, root first, then scene manager, then light manager. They are torn down in reverse, after
 * the lights.
 */
#include "client/light/LightClient.h"
#include "client/light/LightManager.h"

#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/instance/Signal.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace QUADRON
{
namespace
{
// An instance leaves its world before it is deleted.
struct RemoveThenDelete
{
    void operator()(LightClient* light) const
    {
        light->markRemoved();
        delete light;
    }
};
using LightPointer = std::unique_ptr<LightClient, RemoveThenDelete>;

// The real scene manager and root behind a fresh light manager.
class LightManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ZEPH::Root::create();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        // The default lights are set before the light manager is created, so the first test reads
        // the directional intensity that its creation leaves behind.
        scene->initDefaultLights();
        ZEPH::Singleton<LightManager>::create();
    }
    void TearDown() override
    {
        // The lights go while the light manager still exists, because a leaving light gives its
        // slot back there.
        lights.clear();
        ZEPH::Singleton<LightManager>::destroy();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    // The id and brightness are set before the type, so the light already carries both when
    // setLightType runs. The light is not activated here. The returned reference survives later
    // calls, since the vector moves pointers and not lights, but it dies with the light's entry.
    LightClient& make(std::int32_t id, std::int32_t type, float brightness = 1.0f)
    {
        lights.emplace_back(new LightClient);
        LightClient& light = *lights.back();
        light.setID(id);
        light.setLightBrightness(brightness);
        light.setLightType(type);
        return light;
    }
    static LightManager& manager() { return *LightManager::Instance(); }
    const ZEPH::SceneState::LightBlock& engine() const { return scene->lights(); }
    static ZEPH::ShadowSettings& shadow() { return ZEPH::Root::Instance()->getRenderSettings().shadow(); }

    ZEPH::SceneManager* scene = nullptr;
    std::vector<LightPointer> lights;
};
}

TEST_F(LightManagerTest, ConstructionSwitchesTheDirectionalLightOff)
{
    EXPECT_FLOAT_EQ(engine().dirLightIntensity, 0.0f);
}

TEST_F(LightManagerTest, ASecondSpotLightTakesTheSlotAndTheFirstHearsItWhileStillActive)
{
    LightClient& first = make(1, SpotLight, 2.0f);
    LightClient& second = make(2, SpotLight, 7.0f);
    first.setLightActived(true);
    // A list instead of a flag also counts the signals: {true} needs exactly one, sent before the
    // first light's flag is cleared. Connecting after the first activation keeps that one out of
    // the list.
    std::vector<bool> activeWhenHeard;
    first.connect(Signals::light_actived, [&](const ZEPH::String&, const Variant* const*, std::int32_t) {
        activeWhenHeard.push_back(first.getLightActived());
    });
    second.setLightActived(true);
    EXPECT_EQ(activeWhenHeard, std::vector<bool>{true});
    EXPECT_FALSE(first.getLightActived());
    EXPECT_EQ(manager().slotsOf(SpotLight), std::vector<std::int32_t>{2});
    EXPECT_FLOAT_EQ(engine().activeSpotLight.intensity, 7.0f);
}

TEST_F(LightManagerTest, AFifthPointLightSwitchesTheSmallestIdOff)
{
    // Each light's brightness equals its id, so the slots can be told apart. Light 5 finds four
    // slots taken and light 1 goes.
    for (std::int32_t id = 1; id <= 5; ++id)
        make(id, PointLight, static_cast<float>(id)).setLightActived(true);
    EXPECT_FALSE(lights[0]->getLightActived());
    EXPECT_EQ(manager().slotsOf(PointLight), (std::vector<std::int32_t>{2, 3, 4, 5}));
    // The slots follow the ids in rising order: slot 0 holds light 2 with 2.0 and slot 3 holds
    // light 5 with 5.0, hence slot + 2.
    for (std::int32_t slot = 0; slot < 4; ++slot)
        EXPECT_FLOAT_EQ(engine().activePointLights[slot].intensity, static_cast<float>(slot + 2)) << slot;
}

TEST_F(LightManagerTest, SwitchingTheSlottedSpotOffZeroesItAndBringsNoInactiveLightBack)
{
    // This light is never activated, so it must not inherit the spot slot when the other one goes
    // dark.
    LightClient& resting = make(1, SpotLight, 3.0f);
    LightClient& lit = make(2, SpotLight, 5.0f);
    lit.setLightActived(true);
    ASSERT_FLOAT_EQ(engine().activeSpotLight.intensity, 5.0f);
    lit.setLightActived(false);
    EXPECT_FLOAT_EQ(engine().activeSpotLight.intensity, 0.0f);
    EXPECT_TRUE(manager().slotsOf(SpotLight).empty());
    EXPECT_FALSE(resting.getLightActived());
}

TEST_F(LightManagerTest, AnInactiveLightsChangeIsLoggedAndPushesNothing)
{
    LightClient& light = make(1, PointLight);
    // The value is read beforehand, so the test does not depend on the block's default radius.
    const float before = engine().activePointLights[0].radius;
    light.setLightRange(42.0f);
    EXPECT_FLOAT_EQ(engine().activePointLights[0].radius, before);
    EXPECT_GT(LogCapture::countContaining("cannot find index for light, lightType = 3"), 0u);
}

TEST_F(LightManagerTest, AGlobalLightPushesAmbientValuesEvenWhileInactive)
{
    LightClient& light = make(1, GlobalLight);
    // The components all differ, so a swapped colour or channel would show: 0.3 can only be the
    // sky's third, 0.4 only the sky line's first, which arrives as the equator colour.
    light.setSkyColor({0.1f, 0.2f, 0.3f, 1.0f});
    light.setSkyLineColor({0.4f, 0.5f, 0.6f, 1.0f});
    light.setLightBrightness(0.75f);
    EXPECT_FALSE(light.getLightActived());
    EXPECT_FLOAT_EQ(engine().ambientLightIntensity, 0.75f);
    EXPECT_FLOAT_EQ(engine().ambientSkyColor[2], 0.3f);
    EXPECT_FLOAT_EQ(engine().ambientEquatorColor[0], 0.4f);
}

TEST_F(LightManagerTest, PointToSpotRepushesThePointLightsFromSlotZero)
{
    for (std::int32_t id = 1; id <= 3; ++id)
        make(id, PointLight, static_cast<float>(id * 10)).setLightActived(true);
    // Light 1 stays active through the change of type and takes the spot slot with its 10.0.
    // Lights 2 and 3 move down to slots 0 and 1, and slot 2 must be zeroed or it would keep the
    // old 30.0.
    lights[0]->setLightType(SpotLight);
    EXPECT_EQ(manager().slotsOf(PointLight), (std::vector<std::int32_t>{2, 3}));
    EXPECT_FLOAT_EQ(engine().activePointLights[0].intensity, 20.0f);
    EXPECT_FLOAT_EQ(engine().activePointLights[1].intensity, 30.0f);
    EXPECT_FLOAT_EQ(engine().activePointLights[2].intensity, 0.0f);
    EXPECT_EQ(manager().slotsOf(SpotLight), std::vector<std::int32_t>{1});
    EXPECT_FLOAT_EQ(engine().activeSpotLight.intensity, 10.0f);
}

TEST_F(LightManagerTest, TheDirectionalLightSetsTheRootsShadows)
{
    LightClient& sun = make(1, DirectionalLight);
    // Offset and type are set while the light is still off; the root must show them once it is
    // active.
    sun.setShadowsOffset(1.0f);
    sun.setShadowsType(ShadowsSoft);
    sun.setLightActived(true);
    EXPECT_EQ(shadow().getShadowType(), ZEPH::ShadowSettings::PcfPoisson);
    EXPECT_FLOAT_EQ(shadow().getEnableRealtimeShadow(), 1.0f);

    sun.setShadowsPresicion(1024.0f);
    EXPECT_EQ(shadow().getRealtimeShadowTexSizeLevel(), 1);
    // A size the table does not name, a script's huge one and NaN among them, keeps the level.
    for (const float unnamed : {4096.0f, 1e20f, -1e20f, std::numeric_limits<float>::quiet_NaN()})
    {
        sun.setShadowsPresicion(unnamed);
        EXPECT_EQ(shadow().getRealtimeShadowTexSizeLevel(), 1) << unnamed;
    }
    // The fraction does not stop the match: 512.75 moves the level from 1 to 2, whereas 4096 left
    // it alone.
    sun.setShadowsPresicion(512.75f);
    EXPECT_EQ(shadow().getRealtimeShadowTexSizeLevel(), 2);

    // Off whatever the offset says.
    sun.setShadowsType(ShadowsNull);
    EXPECT_FLOAT_EQ(shadow().getEnableRealtimeShadow(), 0.0f);
}

TEST_F(LightManagerTest, TheDirectionIsDownRotatedByTheWorldOrientation)
{
    LightClient& sun = make(1, DirectionalLight);
    sun.setLightActived(true);
    // A quarter turn about x takes down, (0, -1, 0), to (0, 0, 1). The sign of the last component
    // pins the sense of the rotation, and the tolerance absorbs the rounding of the trigonometry.
    sun.setRotation({90.0f, 0.0f, 0.0f});
    EXPECT_NEAR(engine().dirLightDir[0], 0.0f, 1e-5f);
    EXPECT_NEAR(engine().dirLightDir[1], 0.0f, 1e-5f);
    EXPECT_NEAR(engine().dirLightDir[2], 1.0f, 1e-5f);
}

TEST_F(LightManagerTest, DestroyingTheSlottedDirectionalLightLeavesNoIntensity)
{
    make(1, DirectionalLight, 3.0f).setLightActived(true);
    ASSERT_FLOAT_EQ(engine().dirLightIntensity, 3.0f);
    // The light is still active when the deleter marks it removed, so leaving alone has to clear
    // the slot and the intensity.
    lights.clear();
    EXPECT_FLOAT_EQ(engine().dirLightIntensity, 0.0f);
    EXPECT_TRUE(manager().slotsOf(DirectionalLight).empty());
}

TEST_F(LightManagerTest, ALightLeavesUnderTheIdItWasRegisteredWith)
{
    LightClient& moved = make(1, PointLight, 4.0f);
    moved.setLightActived(true);
    // The light is registered under 1 but now answers 9. Removal by its current id would miss the
    // entry.
    moved.setID(9);
    LightClient& other = make(2, PointLight, 6.0f);
    other.setLightActived(true);
    lights.erase(lights.begin());
    EXPECT_EQ(manager().slotsOf(PointLight), std::vector<std::int32_t>{2});
    // Handing the slots out again walks the type map: a freed light left there would be read.
    other.setLightActived(false);
    other.setLightActived(true);
    EXPECT_EQ(manager().slotsOf(PointLight), std::vector<std::int32_t>{2});
    EXPECT_FLOAT_EQ(engine().activePointLights[0].intensity, 6.0f);
}

TEST_F(LightManagerTest, ALightAddedAgainUnderANewIdHoldsOneSlot)
{
    LightClient& light = make(1, PointLight, 4.0f);
    light.setLightActived(true);
    light.setID(9);
    // The light is already active, so this call adds it a second time. If the entry under 1
    // stayed, the list would read {1, 9} and one light would fill two slots.
    light.setLightActived(true);
    EXPECT_EQ(manager().slotsOf(PointLight), std::vector<std::int32_t>{9});
    EXPECT_FLOAT_EQ(engine().activePointLights[0].intensity, 4.0f);
}

TEST_F(LightManagerTest, ALightSharingAnIdLeavesTheOtherInPlace)
{
    LightClient& kept = make(3, PointLight, 4.0f);
    kept.setLightActived(true);
    make(3, PointLight);
    // Removing the newcomer must compare the light itself and not just its id 3, or the kept light
    // would lose its slot.
    lights.pop_back();
    EXPECT_EQ(manager().slotsOf(PointLight), std::vector<std::int32_t>{3});
    // A change that still reaches slot 0 shows that the kept light is registered and not merely
    // listed.
    kept.setLightBrightness(8.0f);
    EXPECT_FLOAT_EQ(engine().activePointLights[0].intensity, 8.0f);
}
}
