/*
 * Converts the scene's fog and light blocks, held as plain float arrays, into vector and colour
 * values, so a later change in the scene shows up only after the next call.
 */
#include "engine/scenerender/SceneTessFrameValues.h"

#include "engine/scenerender/SceneManager.h"
#include "engine/tesspass/TessFrameValues.h"

namespace ZEPH
{
namespace
{
Vector4 vector4Of(const float values[4]) { return Vector4(values[0], values[1], values[2], values[3]); }

Color colorOf(const float values[4]) { return Color(values[0], values[1], values[2], values[3]); }
}

void fillTessFrameValues(const SceneManager& scene, TessFrameValues& values)
{
    const SceneManager::FogBlock& fog = scene.fog();
    // The slot order is fixed here: 0 for the parameters, 1 for the colour, 2 for the eye
    // position.
    values.fog[0] = vector4Of(fog.param);
    values.fog[1] = vector4Of(fog.color);
    values.fog[2] = vector4Of(fog.eyeWorldPosition);
    const SceneManager::LightBlock& lights = scene.lights();
    values.mainLightDirection = Vector3(lights.mainLightDir[0], lights.mainLightDir[1], lights.mainLightDir[2]);
    values.mainLightColor = colorOf(lights.mainLightColor);
    values.subLightDirection = Vector3(lights.subLightDir[0], lights.subLightDir[1], lights.subLightDir[2]);
    values.subLightColor = colorOf(lights.subLightColor);
    values.ambient = colorOf(lights.ambientColor);
}
}
