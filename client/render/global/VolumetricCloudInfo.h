#pragma once

namespace QUADRON
{
// A volumetric cloud layer as the render global shows it: its slab, the camera heights between
// which it is shown, and the seven appearance values handed on to the cloud object (density,
// then the lowest and the highest colour).
struct VolumetricCloudInfo
{
    static constexpr int AppearanceValues = 7;

    float bottom = 0.0f;
    float top = 0.0f;
    float lowestCameraHeight = 0.0f;
    float highestCameraHeight = 0.0f;
    float appearance[AppearanceValues] = {};
};
}
