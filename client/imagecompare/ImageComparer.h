#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace QUADRON
{
// How alike two image files look to a viewer: the mean structural similarity of 8 x 8 blocks,
// for scripts that check what was drawn.
class ImageComparer
{
public:
    static constexpr std::int32_t LumaMode = 1;

    // In [0, 1]. Either file unreadable, or sizes that differ, give 0. With LumaMode a pixel
    // weighs its channels as the eye does; any other mode sums them.
    static double compareStructural(const ZEPH::String& pathA, const ZEPH::String& pathB, std::int32_t mode);
};
}
