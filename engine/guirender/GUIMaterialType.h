#pragma once

#include <cstdint>

namespace ZEPH
{
// The keys of the GUI materials. The greyed (disabled-look) kinds are fixed numbers of their
// own, not derived from the plain ones; there is no 10002.
enum GUIMaterialType : std::int32_t
{
    GUIMaterial_CullNone = 0,
    GUIMaterial_CullBack = 1,
    GUIMaterial_Font = 2,
    GUIMaterial_Mask = 3,
    GUIMaterial_MaskCullNone = 4,
    GUIMaterial_MaskCullNoneLineSample = 5,
    GUIMaterial_CullBackLineSample = 6,
    GUIMaterial_CullNoneLineSample = 7,
    GUIMaterial_CullNoneLineSampleStacking = 8,
    GUIMaterial_CullNoneLineSampleFade = 9,
    GUIMaterial_CullNoneLineSampleLightness = 10,
    GUIMaterial_CullNoneLineSampleBlackMask = 11,
    GUIMaterial_CullNoneGray = 10000,
    GUIMaterial_CullBackGray = 10001,
    GUIMaterial_MaskGray = 10003,
    GUIMaterial_MaskCullNoneGray = 10004,
    GUIMaterial_CullBackGraySample = 10005,
    GUIMaterial_CullNoneGraySample = 10006,
};
}
