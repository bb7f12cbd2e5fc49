/*
 * Checks that fillTessFrameValues copies the fog, ambient and light values of a SceneManager into
 * a TessFrameValues and leaves the caller's matrices alone.
 */
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/SceneTessFrameValues.h"
#include "engine/tesspass/TessFrameValues.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(SceneTessFrameValues, CopiesTheFogAndLightsAndLeavesTheMatrices)
{
    SceneManager scene;
    scene.setFogParam(1.0f, 2.0f, 3.0f, 4.0f);
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    scene.setAmbientColor(ambient);
    // A vector of length 2; the copy is expected to have y = 1, so the direction arrives
    // normalised.
    scene.setMainLightDir(0.0f, 2.0f, 0.0f);
    TessFrameValues values;
    // A marker that has to survive the fill.
    values.firstPersonMatrix.m[12] = 7.0f;
    fillTessFrameValues(scene, values);
    EXPECT_FLOAT_EQ(values.fog[0].w, 4.0f);
    EXPECT_FLOAT_EQ(values.fog[1].z, 1.0f) << "the fog colour";
    EXPECT_FLOAT_EQ(values.fog[2].w, scene.fog().eyeWorldPosition[3]);
    EXPECT_FLOAT_EQ(values.mainLightDirection.y, 1.0f);
    EXPECT_FLOAT_EQ(values.subLightDirection.y, 1.0f);
    EXPECT_FLOAT_EQ(values.ambient.g, 0.2f);
    EXPECT_FLOAT_EQ(values.mainLightColor.r, 0.6f);
    EXPECT_FLOAT_EQ(values.firstPersonMatrix.m[12], 7.0f);
}
}
