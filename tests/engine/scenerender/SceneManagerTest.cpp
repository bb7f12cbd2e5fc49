/*
 * Checks the state a SceneManager holds and how its setters change it, without a renderer. The
 * cases build a scene manager on the stack and read back its light, fog and settings blocks
 * through const references, so a setter's effect is seen in the very storage the accessors hand
 * out. One case goes through the singleton instead, because only that route registers the object
 * as the current SceneState. Some checks concern memory layout and not just values, as the blocks
 * are also read as runs of floats.
 */
#include "engine/scenerender/SceneManager.h"

#include "engine/scene/CameraManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace ZEPH
{
namespace
{
// The length of the expected list decides how many floats are read, so actual must point to at
// least that many.
void expectVector(const float* actual, std::initializer_list<float> expected)
{
    std::size_t i = 0;
    for (float value : expected)
        EXPECT_NEAR(actual[i++], value, 1e-6f) << "component " << i - 1;
}
}

TEST(SceneManager, ConstructionDefaults)
{
    SceneManager scene;
    const SceneManager::LightBlock& lights = scene.lights();
    expectVector(lights.mainLightDir, {0.16169041f, 0.80845207f, -0.5659164f, 1.0f});
    // The sub light mirrors the main light about the vertical axis.
    expectVector(lights.subLightDir, {-0.16169041f, 0.80845207f, 0.5659164f, 1.0f});
    expectVector(lights.uiActorSubLightDir, {-0.16169043f, 0.8084522f, 0.5659165f, 1.0f});
    expectVector(lights.mainLightColor, {0.6f, 0.6f, 0.6f, 1.0f});
    expectVector(lights.actorBrightness, {0.8f, 0.8f, 0.8f, 1.0f});
    expectVector(lights.ambientSkyColor, {0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(lights.blinn, 1);
    EXPECT_EQ(lights.reinhard, 0);
    EXPECT_FLOAT_EQ(lights.activeSpotLight.outerCutOff, 0.2617f);
    EXPECT_FLOAT_EQ(lights.activePointLights[3].linear, 0.09f);
    expectVector(scene.fog().param, {10.0f, 128.0f, 0.9f, 0.0f});
    expectVector(scene.fog().color, {0.5f, 0.5f, 1.0f, 1.0f});
    EXPECT_EQ(scene.fog().fogType, 2);
    EXPECT_FLOAT_EQ(scene.sceneSettings().lightMapIntensity, 1.0f);
    EXPECT_FLOAT_EQ(scene.sceneSettings().bakeTextureSize, 256.0f);
    EXPECT_TRUE(scene.sceneSettings().enableBakeLight);
    // The three fog vectors are one array of twelve floats, and the first six light members
    // are eighteen consecutive floats.
    EXPECT_EQ(reinterpret_cast<const float*>(&scene.fog()) + 8, scene.fog().eyeWorldPosition);
    // Fourteen is not a multiple of four, so the members ahead of dirLightDir are not all four
    // floats wide. Padding or a new member before it would shift the offset and fail here.
    EXPECT_EQ(reinterpret_cast<const float*>(&lights) + 14, lights.dirLightDir);
}

// The root and the materials below the render core reach the singleton, and only it.
TEST(SceneManager, SingletonIsTheSceneState)
{
    // An instance on the stack must leave the current state null; only the singleton sets it.
    SceneManager local;
    EXPECT_EQ(SceneState::current(), nullptr);
    SceneManager* made = Singleton<SceneManager>::create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SceneState::current(), static_cast<SceneState*>(made));
    // Two arrays compared this way compare by address, so this proves both paths reach the same
    // storage, not merely equal colours.
    EXPECT_EQ(SceneState::current()->lights().mainLightColor, made->lights().mainLightColor);
    Singleton<SceneManager>::destroy();
    EXPECT_EQ(SceneState::current(), nullptr);
    // The camera manager is a singleton of its own, so it is taken down separately and does not
    // outlive the case.
    Singleton<CameraManager>::destroy();
}

TEST(SceneManager, LightSettersWriteBothSetsInPlace)
{
    SceneManager scene;
    // Taken before the write, so that the check after it shows the block was filled in place and
    // not moved.
    const float* colourAddress = scene.lights().mainLightColor;
    const float warm[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    scene.setMainLightColor(warm);
    EXPECT_EQ(scene.lights().mainLightColor, colourAddress);
    expectVector(scene.lights().mainLightColor, {1.0f, 0.5f, 0.25f, 1.0f});
    expectVector(scene.lights().actorMainLightColor, {1.0f, 0.5f, 0.25f, 1.0f});
    scene.setAmbientColor(warm);
    expectVector(scene.lights().actorAmbientColor, {1.0f, 0.5f, 0.25f, 1.0f});

    // A zero vector has no length to divide by; the result must stay zero with w at 1 and hold no
    // NaN.
    scene.setMainLightDir(0.0f, 0.0f, 0.0f);
    expectVector(scene.lights().mainLightDir, {0.0f, 0.0f, 0.0f, 1.0f});
    expectVector(scene.lights().subLightDir, {0.0f, 0.0f, 0.0f, 1.0f});
    // The length is 5, so the stored direction is 3/5 and 4/5. The sub light negates x and z and
    // keeps y.
    scene.setMainLightDir(3.0f, 4.0f, 0.0f);
    expectVector(scene.lights().mainLightDir, {0.6f, 0.8f, 0.0f, 1.0f});
    expectVector(scene.lights().subLightDir, {-0.6f, 0.8f, 0.0f, 1.0f});

    scene.setFogParam(1.0f, 2.0f, 3.0f, 4.0f);
    expectVector(scene.fog().param, {1.0f, 2.0f, 3.0f, 4.0f});
}
}
