#pragma once

namespace QUADRON
{
// One volumetric cloud layer: three values, the first of which orders the layers, then six
// values in the range 0 to 1.
struct VolumetricCloudLayerInfo
{
    float values[9] = {};
};
}
