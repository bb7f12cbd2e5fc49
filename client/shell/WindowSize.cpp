/*
 * Picks the window size from a rising list: a 1920x1080 screen gets 1280x720, since an equal size
 * does not fit.
 */
#include "client/shell/WindowSize.h"

namespace Pelorin
{
WindowSize chooseWindowSize(std::int32_t screenWidth, std::int32_t screenHeight)
{
    WindowSize chosen = kWindowSizes.front();
    for (const WindowSize& size : kWindowSizes)
    {
        if (size.width >= screenWidth || size.height >= screenHeight)
            break;
        chosen = size;
    }
    return chosen;
}
}
